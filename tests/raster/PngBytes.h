// PNG files assembled chunk by chunk, so that tests can make every PNG kind (and broken ones)
// without a PNG library of their own.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace trel::test {

struct PngHeader {
  std::uint32_t width;
  std::uint32_t height;
  int bitDepth;
  int colorType;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
};

/// Bytes given by their values.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) out.push_back(static_cast<char>(value));
  return out;
}

inline void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  appendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  chunk += body;
  appendBigEndian(chunk, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  return chunk;
}

inline std::string ihdrData(const PngHeader& header) {
  std::string data;
  appendBigEndian(data, header.width);
  appendBigEndian(data, header.height);
  data.push_back(static_cast<char>(header.bitDepth));
  data.push_back(static_cast<char>(header.colorType));
  data.append(3, '\0');  // deflate, adaptive filtering, no interlace
  return data;
}

/// Compressed image data from unfiltered rows (each row gets the filter byte 0 here).
inline std::string idatData(const std::vector<std::string>& rows) {
  std::string raw;
  for (const std::string& row : rows) raw += '\0' + row;
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(size);
  return packed;
}

inline const std::string& pngSignature() {
  static const std::string signature("\x89PNG\r\n\x1a\n", 8);
  return signature;
}

/// A complete PNG; `extra` chunks (PLTE, tRNS) go between IHDR and IDAT.
inline std::string pngFile(const PngHeader& header, const std::vector<std::string>& rows,
                           const std::string& extra = "") {
  return pngSignature() + pngChunk("IHDR", ihdrData(header)) + extra +
         pngChunk("IDAT", idatData(rows)) + pngChunk("IEND", "");
}

}  // namespace trel::test
