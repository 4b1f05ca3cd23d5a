// Fuzz target: an image header read from arbitrary bytes. Reading either fails with a host
// exception or gives a header that writes back to a form that reads into the same header.
#include <cstddef>
#include <cstdint>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "host/io/MemoryStream.h"
#include "tests/support/TestImage.h"

using namespace trel::literals;

namespace {

using trel::test::TestImage;
trel::Array<unsigned char> written(const TestImage& image) {
  trel::MemoryOutputStream out;
  image.serialize(out);
  return out.getBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  trel::Ptr<TestImage> image(TestImage::named(u"fuzzed"_w));
  trel::MemoryInputStream in(data, static_cast<unsigned int>(size));
  try {
    image->deserialize(in);
  } catch (const trel::Exception&) {
    return 0;
  }
  fuzz::check(in.getPosition() <= size, "read past the end of the stream");
  // The header read is the header written: reading what it writes gives the same form again.
  const trel::Array<unsigned char> once = written(*image);
  trel::Ptr<TestImage> copy(TestImage::named(u"copy"_w));
  trel::MemoryInputStream again(once);
  copy->deserialize(again);
  fuzz::check(again.getRemaining() == 0, "the written header was not read to its end");
  fuzz::check(copy->hasSameHeader(*image), "the header written reads back as another header");
  fuzz::check(fuzz::sameBytes(written(*copy), once),
              "a header does not survive writing and reading");
  return 0;
}
