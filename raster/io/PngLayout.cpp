// The chunk walk. Every condition that fails leaves the file to libpng, which then gives its own
// reason, so this walk only needs to be at least as strict as libpng, never to explain.
#include "raster/io/PngLayout.h"

#include <libdeflate.h>

#include <cstring>

#include "raster/io/PixelBuffer.h"

namespace trel::raster {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
/// libpng's longest chunk (PNG_USER_CHUNK_MALLOC_MAX); it refuses longer ones but for image data.
constexpr std::uint32_t kLongestChunk = 8000000;

std::uint32_t bigEndian32(const unsigned char* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) |
         std::uint32_t{at[3]};
}

bool isLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Chunk {
  char type[5] = {};
  PngSpan data;
};

/// The chunk at `at`, when it is whole, named by letters, not too long, and its CRC is right.
std::optional<Chunk> chunkAt(const unsigned char* at, std::size_t left) {
  if (left < 12) return std::nullopt;
  const std::uint32_t length = bigEndian32(at);
  if (length > kLongestChunk || length > left - 12) return std::nullopt;
  Chunk chunk;
  for (int i = 0; i < 4; ++i) {
    if (!isLetter(at[4 + i])) return std::nullopt;
    chunk.type[i] = static_cast<char>(at[4 + i]);
  }
  chunk.data = {at + 8, length};
  const std::uint32_t crc = libdeflate_crc32(0, at + 4, std::size_t{length} + 4);
  if (crc != bigEndian32(at + 8 + length)) return std::nullopt;
  return chunk;
}

/// The header, when it is one of the common kinds within the reader's limits.
bool readHeader(const PngSpan& data, PngLayout& layout) {
  if (data.size != 13) return false;
  const unsigned char* at = data.data;
  layout.width = bigEndian32(at);
  layout.height = bigEndian32(at + 4);
  layout.bitDepth = at[8];
  const int colorType = at[9];
  if (layout.width == 0 || layout.height == 0 || layout.width > kMaxPictureSide ||
      layout.height > kMaxPictureSide || (layout.bitDepth != 8 && layout.bitDepth != 16)) {
    return false;
  }
  // Compression, filter method, interlacing: deflate, adaptive, none.
  if (at[10] != 0 || at[11] != 0 || at[12] != 0) return false;
  switch (colorType) {
    case 0:
      layout.fileChannels = 1;
      return true;
    case 2:
      layout.fileChannels = 3;
      return true;
    case 4:
      layout.fileChannels = 2;
      return true;
    case 6:
      layout.fileChannels = 4;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<PngLayout> commonPngLayout(const HostBytes& bytes) {
  if (bytes.size() < sizeof kSignature ||
      std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    return std::nullopt;
  }
  PngLayout layout;
  bool afterImageData = false;  // a chunk other than IDAT followed the image data
  const unsigned char* const end = bytes.data() + bytes.size();
  for (const unsigned char* at = bytes.data() + sizeof kSignature;;) {
    const std::optional<Chunk> chunk = chunkAt(at, static_cast<std::size_t>(end - at));
    if (!chunk) return std::nullopt;
    const bool first = at == bytes.data() + sizeof kSignature;
    at += chunk->data.size + 12;
    const std::string_view type(chunk->type, 4);
    if (first != (type == "IHDR")) return std::nullopt;
    if (first) {
      if (!readHeader(chunk->data, layout)) return std::nullopt;
    } else if (type == "IDAT") {
      if (afterImageData) return std::nullopt;
      layout.imageData.push_back(chunk->data);
    } else if (type == "IEND") {
      if (chunk->data.size != 0 || layout.imageData.empty()) return std::nullopt;
      return layout;
    } else if (type[0] < 'a' || type == "tRNS") {
      // Another critical chunk (a palette, a second header, an unknown one); a transparency
      // chunk, which changes the pixels.
      return std::nullopt;
    } else {
      afterImageData = !layout.imageData.empty();
    }
  }
}

}  // namespace trel::raster
