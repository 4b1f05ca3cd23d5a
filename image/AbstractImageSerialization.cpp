// The image header on the host's byte streams: the flag byte, seven compact integers, then the
// sizes and the spacings, each array led by its count. Errors name the image and the operation.
#include <cstring>
#include <type_traits>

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

// One overload per kind of field: the flag byte, a compact integer (the two enumerations by
// their values), and an array led by its count.
void writeField(trel::iByteOutputStream& stream, bool flag) {
  trel::compact::writeBool(stream, flag);
}
void writeField(trel::iByteOutputStream& stream, int value) {
  trel::compact::writeInt(stream, value);
}
template <class Enum>
requires std::is_enum_v<Enum>
void writeField(trel::iByteOutputStream& stream, Enum value) {
  trel::compact::writeInt(stream, static_cast<int>(value));
}
void writeField(trel::iByteOutputStream& stream, const trel::Array<int>& sizes) {
  trel::compact::writeInt(stream, static_cast<int>(sizes.getCount()));
  for (int size : sizes) trel::compact::writeInt(stream, size);
}
void writeField(trel::iByteOutputStream& stream, const trel::Array<double>& spacings) {
  trel::compact::writeInt(stream, static_cast<int>(spacings.getCount()));
  for (double spacing : spacings) trel::compact::writeReal(stream, spacing);
}

void readField(trel::iByteInputStream& stream, bool& flag) {
  flag = trel::compact::readBool(stream);
}
void readField(trel::iByteInputStream& stream, int& value) {
  value = trel::compact::readInt(stream);
}
template <class Enum>
requires std::is_enum_v<Enum>
void readField(trel::iByteInputStream& stream, Enum& value) {
  value = static_cast<Enum>(trel::compact::readInt(stream));
}
void readField(trel::iByteInputStream& stream, trel::Array<int>& sizes) {
  readElements(sizes, trel::compact::readInt(stream),
               [&] { return trel::compact::readInt(stream); });
}
void readField(trel::iByteInputStream& stream, trel::Array<double>& spacings) {
  readElements(spacings, trel::compact::readInt(stream),
               [&] { return trel::compact::readReal(stream); });
}

}  // namespace

void AbstractImage::serialize(trel::iByteOutputStream& stream) const {
  wrapImage(*this, u"serialize"_w, [&] {
    visitHeaderFields(
        [&](const trel::imaging::HeaderField&, const auto& member) { writeField(stream, member); });
  });
}

// Each field is stored as soon as it is read, so that a failure keeps the ones read before it.
void AbstractImage::deserialize(trel::iByteInputStream& stream) {
  wrapImage(*this, u"deserialize"_w, [&] {
    updateHeaderFields(
        [&](const trel::imaging::HeaderField&, auto& member) { readField(stream, member); });
  });
}
