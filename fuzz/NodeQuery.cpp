// Fuzz target: a node query of arbitrary text, in every result form, from the root of a small
// tree and from an image inside it. A query either answers or raises a host exception, and the
// nodes it selects belong to the tree.
#include <cstddef>
#include <cstdint>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "host/nodes/GroupNode.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"
#include "tests/support/TestImage.h"

using namespace trel::literals;

namespace {

using trel::test::TestImage;
trel::Ptr<trel::iNode> named(const unsigned short* name) {
  trel::Ptr<trel::iNode> node(trel::Node::newInstance());
  node->setName(name);
  return node;
}

/// record(scan:image(mask), images:group(other), note) with properties on most nodes.
trel::Ptr<trel::iNode> smallTree(trel::iNode*& image) {
  trel::Ptr<trel::iNode> root = named(u"record"_w);
  root->getProperties()->setProperty(u"Count"_w, trel::IntegerValue(2), false);
  trel::Ptr<TestImage> scan(TestImage::named(u"scan"_w));
  scan->getProperties()->setProperty(u"ImageTag"_w, u"Scan1"_w, false);
  scan->getProperties()->setProperty(u"Width"_w, trel::DoubleValue(640), false);
  scan->setValue(trel::StringValue(u"pixels"_w));
  scan->appendChild(named(u"mask"_w).get());
  root->appendChild(scan.get());
  trel::Ptr<trel::iNode> group(trel::GroupNode::newInstance());
  group->setName(u"images"_w);
  trel::Ptr<trel::iNode> other = named(u"other"_w);
  other->getProperties()->setProperty(u"ImageTag"_w, u"Scan2"_w, false);
  group->appendChild(other.get());
  root->appendChild(group.get());
  root->appendChild(named(u"note"_w).get());
  image = scan.get();
  return root;
}

void query(const trel::iNode& from, const trel::iNode& root,
           const trel::BaseString<unsigned short>& text) {
  try {
    bool flag = false;
    from.query(text.c_str(), 0, flag);
    int number = 0;
    from.query(text.c_str(), 0, number);
    trel::BaseString<unsigned short> value;
    from.query(text.c_str(), 0, value);
    trel::PropertyReferenceSet properties;
    from.query(text.c_str(), 0, properties);
    trel::NodeReferenceSet nodes;
    from.query(text.c_str(), 0, nodes);
    for (unsigned int i = 0; i < nodes.getCount(); ++i) {
      fuzz::check(nodes.getAt(i) != nullptr && nodes.getAt(i)->getRoot() == &root,
                  "a query selected a node outside the tree");
    }
  } catch (const trel::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  const trel::BaseString<unsigned short> text = fuzz::widen(data, size);
  trel::iNode* image = nullptr;
  const trel::Ptr<trel::iNode> root = smallTree(image);
  query(*root, *root, text);
  query(*image, *root, text);
  return 0;
}
