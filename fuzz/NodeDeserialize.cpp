// Fuzz target: a host node read from arbitrary bytes in the node format. Reading either fails
// with a host exception and leaves the node as it was, or gives a tree that writes back to a
// form that reads into the same tree.
#include <cstddef>
#include <cstdint>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "host/io/MemoryStream.h"
#include "host/nodes/Node.h"

using namespace trel::literals;

namespace {

trel::Array<unsigned char> written(const trel::iNode& node) {
  trel::MemoryOutputStream out;
  node.serialize(out);
  return out.getBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  trel::Ptr<trel::iNode> node(trel::Node::newInstance());
  node->setName(u"untouched"_w);
  node->appendChild(trel::Ptr<trel::iNode>(trel::Node::newInstance()).get());
  const trel::Array<unsigned char> before = written(*node);
  trel::MemoryInputStream in(data, static_cast<unsigned int>(size));
  try {
    node->deserialize(in);
  } catch (const trel::Exception&) {
    fuzz::check(fuzz::sameBytes(written(*node), before), "a failed read changed the node");
    return 0;
  }
  const trel::Array<unsigned char> once = written(*node);
  trel::Ptr<trel::iNode> copy(trel::Node::newInstance());
  trel::MemoryInputStream again(once);
  copy->deserialize(again);
  fuzz::check(again.getRemaining() == 0, "the written tree was not read to its end");
  fuzz::check(fuzz::sameBytes(written(*copy), once), "a tree does not survive writing and reading");
  return 0;
}
