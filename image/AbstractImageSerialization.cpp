// The image header on the host's byte streams: the flag byte, seven compact integers, then the
// sizes and the spacings, each array led by its count. Errors name the image and the operation.
#include <cstring>

#include "host/core/ExceptionWrapping.h"
#include "host/io/CompactCodec.h"
#include "image/AbstractImage.h"

using namespace trel::literals;

namespace {

template <class Body>
decltype(auto) wrapImage(const AbstractImage& image, const unsigned short* method, Body&& body) {
  return trel::wrapClassForm(image.getName(), method, std::forward<Body>(body));
}

/// Empties `target` down to no storage, then appends `count` elements as they are read, so
/// that a count the stream cannot back runs into the end of the stream, not into memory.
/// Storage of exactly the first capacity, when at most that many elements come, is zeroed and
/// kept instead: the array then ends as the release and the first growth would leave it, also
/// when the reading fails, without a new allocation for every header read.
template <class E, class ReadElement>
void readElements(trel::Array<E>& target, int count, ReadElement&& readElement) {
  // Reading up to the first capacity needs no more storage than the first growth makes.
  constexpr unsigned int kFirstCapacity = trel::Array<E>::kFirstCapacity;
  const bool keepStorage = count > 0 && static_cast<unsigned int>(count) <= kFirstCapacity &&
                           target.getCapacity() == kFirstCapacity;
  if (!keepStorage) {
    target.emptyAndRelease();
    for (int index = 0; index < count; ++index) target.append(readElement());
    return;
  }
  target.clear();
  std::memset(static_cast<void*>(target.getData()), 0, kFirstCapacity * sizeof(E));
  try {
    target.append(readElement());
  } catch (...) {
    target.emptyAndRelease();
    throw;
  }
  for (int index = 1; index < count; ++index) target.append(readElement());
}

}  // namespace

void AbstractImage::serialize(trel::iByteOutputStream& stream) const {
  wrapImage(*this, u"serialize"_w, [&] {
    namespace compact = trel::compact;
    compact::writeBool(stream, m_headerFlag);
    for (int field : {m_bitsPerPixel, m_bytesPerPixel, m_byteAlignment, m_rowWidth,
                      static_cast<int>(m_pixelType), static_cast<int>(m_colorSpaceType),
                      m_numberOfDimensions}) {
      compact::writeInt(stream, field);
    }
    compact::writeInt(stream, static_cast<int>(m_sizes.getCount()));
    for (int size : m_sizes) compact::writeInt(stream, size);
    compact::writeInt(stream, static_cast<int>(m_spacings.getCount()));
    for (double spacing : m_spacings) compact::writeReal(stream, spacing);
  });
}

void AbstractImage::deserialize(trel::iByteInputStream& stream) {
  wrapImage(*this, u"deserialize"_w, [&] {
    namespace compact = trel::compact;
    m_headerFlag = compact::readBool(stream);
    m_bitsPerPixel = compact::readInt(stream);
    m_bytesPerPixel = compact::readInt(stream);
    m_byteAlignment = compact::readInt(stream);
    m_rowWidth = compact::readInt(stream);
    m_pixelType = static_cast<PixelDataType>(compact::readInt(stream));
    m_colorSpaceType = static_cast<ColorSpaceType>(compact::readInt(stream));
    m_numberOfDimensions = compact::readInt(stream);
    readElements(m_sizes, compact::readInt(stream), [&] { return compact::readInt(stream); });
    readElements(m_spacings, compact::readInt(stream), [&] { return compact::readReal(stream); });
  });
}
