// Fuzz target: a PNG of arbitrary bytes read by the reader of the common kinds and by libpng.
// Whatever the fast reader reads, libpng reads to the same picture (but for the one difference
// docs/image-files.md names); whatever it leaves, the PNG reader answers as libpng does. Each
// input is tried as it is and with every chunk's CRC made right, so that damage past the
// checksums reaches the header, the stream and the filters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <libdeflate.h>

#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "raster/io/PngFastReader.h"
#include "raster/io/PngFile.h"

namespace {

using trel::raster::HostBytes;
using trel::raster::PixelBuffer;

struct Outcome {
  std::optional<PixelBuffer> picture;
  std::string error;
};

template <class Read>
Outcome outcomeOf(Read read) {
  try {
    return {read(), ""};
  } catch (const trel::Exception& e) {
    return {std::nullopt, e.what()};
  }
}

bool samePicture(const PixelBuffer& a, const PixelBuffer& b) {
  return a.width == b.width && a.height == b.height && a.channels == b.channels &&
         a.bitsPerSample == b.bitsPerSample && a.samples.size() == b.samples.size() &&
         (a.samples.size() == 0 ||
          std::memcmp(a.samples.data(), b.samples.data(), a.samples.size()) == 0);
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
  if (a.picture.has_value() != b.picture.has_value()) return false;
  return a.picture ? samePicture(*a.picture, *b.picture) : a.error == b.error;
}

/// The one difference docs/image-files.md names: codes the deflate format does not give, which
/// zlib inside libpng refuses and libdeflate inflates.
bool refusesAReservedCode(const Outcome& libpng) {
  const auto endsWith = [&](const std::string& end) {
    return libpng.error.size() >= end.size() &&
           libpng.error.compare(libpng.error.size() - end.size(), end.size(), end) == 0;
  };
  return !libpng.picture &&
         (endsWith("IDAT: invalid distance code") || endsWith("IDAT: invalid literal/length code"));
}

void compareReaders(const HostBytes& bytes) {
  const Outcome libpng =
      outcomeOf([&] { return trel::raster::decodePngWithLibpng("fuzz.png", bytes); });
  const std::optional<PixelBuffer> fast = trel::raster::readCommonPng(bytes);
  if (fast && refusesAReservedCode(libpng)) return;
  const Outcome either = outcomeOf([&] { return trel::raster::decodePng("fuzz.png", bytes); });
  fuzz::check(
      sameOutcome(either, libpng),
      "the PNG reader answers otherwise than libpng: " + (either.picture ? "read" : either.error) +
          " against " + (libpng.picture ? "read" : libpng.error));
  if (!fast) return;
  fuzz::check(libpng.picture.has_value(), "read without libpng, which refuses: " + libpng.error);
  fuzz::check(samePicture(*fast, *libpng.picture), "read without libpng to other pixels");
}

std::uint32_t bigEndian32(const unsigned char* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) |
         std::uint32_t{at[3]};
}

/// The chunks' CRCs made right as far as the chunks are whole; false when none changed.
bool repairCrcs(HostBytes& bytes) {
  bool changed = false;
  std::size_t at = 8;
  while (bytes.size() >= 12 && at <= bytes.size() - 12) {
    const std::uint32_t length = bigEndian32(bytes.data() + at);
    if (length > bytes.size() - 12 - at) break;
    unsigned char* stored = bytes.data() + at + 8 + length;
    const std::uint32_t crc = libdeflate_crc32(0, bytes.data() + at + 4, std::size_t{length} + 4);
    const unsigned char right[4] = {
        static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
        static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    changed = changed || std::memcmp(stored, right, 4) != 0;
    std::memcpy(stored, right, 4);
    at += std::size_t{length} + 12;
  }
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  HostBytes bytes = HostBytes::uninitialized(size);
  if (size != 0) std::memcpy(bytes.data(), data, size);
  compareReaders(bytes);
  if (repairCrcs(bytes)) compareReaders(bytes);
  return 0;
}
