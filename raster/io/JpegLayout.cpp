// A walk over a JPEG file's markers.
#include "raster/io/JpegLayout.h"

#include <algorithm>
#include <cstring>

namespace trel::raster {

namespace {

constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;

std::uint32_t bigEndian16(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 8 | bytes[1];
}

/// Markers without a length: the start of the image, restarts, and TEM.
bool standsAlone(unsigned char marker) {
  return marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7);
}

/// SOF0 to SOF15 but DHT, JPG and DAC, which share the range.
bool startsFrame(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(unsigned char marker) {
  return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

void readFrame(unsigned char marker, const unsigned char* segment, std::size_t length,
               JpegLayout& layout) {
  if (length < 6) return;
  layout.progressive = isProgressive(marker);
  layout.height = bigEndian16(segment + 1);
  layout.width = bigEndian16(segment + 3);
  const std::size_t count = std::min<std::size_t>(segment[5], (length - 6) / 3);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char sampling = segment[6 + 3 * i + 1];
    layout.components.push_back({sampling >> 4, sampling & 0x0F});
  }
}

/// The position of the marker after a scan's entropy-coded data: a 0xFF that is neither a
/// stuffed zero nor a restart.
std::size_t endOfScanData(const unsigned char* data, std::size_t size, std::size_t position) {
  while (position < size) {
    const void* found = std::memchr(data + position, 0xFF, size - position);
    if (found == nullptr) return size;
    position = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - data);
    if (position + 1 >= size) return size;
    const unsigned char next = data[position + 1];
    if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) return position;
    position += 2;
  }
  return size;
}

std::uint64_t roundedUp(std::uint64_t value, std::uint64_t step) {
  return (value + step - 1) / step * step;
}

}  // namespace

std::uint64_t JpegLayout::coefficientBytes() const {
  if (!progressive && scans <= 1) return 0;
  int widest = 0;
  int tallest = 0;
  for (const Component& component : components) {
    if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 ||
        component.vertical > 4) {
      return 0;
    }
    widest = std::max(widest, component.horizontal);
    tallest = std::max(tallest, component.vertical);
  }
  // As the decoder lays them out: each component's blocks of 8 x 8, rounded up to whole
  // sampling units, 64 coefficients of 2 bytes each.
  std::uint64_t bytes = 0;
  for (const Component& component : components) {
    const std::uint64_t across = roundedUp(
        roundedUp(std::uint64_t{width} * component.horizontal, 8u * widest) / (8u * widest),
        component.horizontal);
    const std::uint64_t down = roundedUp(
        roundedUp(std::uint64_t{height} * component.vertical, 8u * tallest) / (8u * tallest),
        component.vertical);
    bytes += across * down * 64 * 2;
  }
  return bytes;
}

JpegLayout readJpegLayout(const unsigned char* data, std::size_t size) {
  JpegLayout layout;
  std::size_t position = 2;
  bool framed = false;
  while (position < size) {
    while (position < size && data[position] != 0xFF) ++position;
    while (position < size && data[position] == 0xFF) ++position;
    if (position >= size) break;
    const unsigned char marker = data[position++];
    if (marker == kEndOfImage) break;
    if (standsAlone(marker)) continue;
    if (position + 2 > size) break;
    const std::size_t length = bigEndian16(data + position);
    if (length < 2 || position + length > size) break;
    if (startsFrame(marker) && !framed) {
      readFrame(marker, data + position + 2, length - 2, layout);
      framed = true;
    }
    position += length;
    if (marker == kStartOfScan) {
      ++layout.scans;
      position = endOfScanData(data, size, position);
    }
  }
  return layout;
}

}  // namespace trel::raster
