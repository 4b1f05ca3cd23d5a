// TIFF files written by libtiff itself for the tests, and the edits that damage them the way
// files are damaged: a strip cut short, an offset array shorter than the strips or tiles, an
// offset of 0, tiles far larger than the picture.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace trel::test {

struct TiffLayout {
  std::uint32_t width = 64;
  std::uint32_t height = 64;
  std::uint16_t compression = COMPRESSION_NONE;
  /// 1 for the fax compressions, which hold bilevel pages alone.
  std::uint16_t bitsPerSample = 8;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  /// 0: all rows in one strip.
  std::uint32_t rowsPerStrip = 0;
  /// 0: strips.
  std::uint32_t tileSide = 0;
  /// The directory before the pixels (libtiff puts it after them), so that cutting the file
  /// cuts pixels, not the directory.
  bool directoryFirst = false;
  /// Moves the samples along, so that pages differ.
  std::uint32_t shift = 0;
  /// 0: no orientation tag.
  std::uint16_t orientation = 0;
};

/// A sample of a grey picture with detail everywhere, so that no damage leaves it right by
/// chance.
inline unsigned char sampleAt(std::uint32_t x, std::uint32_t y) {
  return static_cast<unsigned char>((x * 7 + y * 13) ^ (x * y) ^ (y >> 2));
}

/// Entry `index` of the palette of palette pages, 8 bits a channel.
inline std::uint32_t paletteRed(std::uint32_t index) {
  return index;
}
inline std::uint32_t paletteGreen(std::uint32_t index) {
  return 255 - index;
}
inline std::uint32_t paletteBlue(std::uint32_t index) {
  return index * 3 & 0xFF;
}

/// One row of the page in the file's own layout (bilevel: a set bit for a sample of 128 and
/// above).
inline std::vector<unsigned char> tiffRow(const TiffLayout& layout, std::uint32_t y) {
  if (layout.bitsPerSample == 1) {
    std::vector<unsigned char> row((layout.width + 7) / 8);
    for (std::uint32_t x = 0; x < layout.width; ++x) {
      if (sampleAt(x + layout.shift, y) >= 128)
        row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    return row;
  }
  const std::size_t sampleBytes = layout.bitsPerSample / 8u;
  std::vector<unsigned char> row(layout.width * sampleBytes);
  for (std::uint32_t x = 0; x < layout.width; ++x) {
    row[x * sampleBytes] = sampleAt(x + layout.shift, y);
  }
  return row;
}

inline void setTiffTags(TIFF* tiff, const TiffLayout& layout) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
  if (layout.compression == COMPRESSION_JPEG) TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 100);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (layout.orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    for (std::uint32_t i = 0; i < 256; ++i) {
      red[i] = static_cast<std::uint16_t>(paletteRed(i) * 257);
      green[i] = static_cast<std::uint16_t>(paletteGreen(i) * 257);
      blue[i] = static_cast<std::uint16_t>(paletteBlue(i) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  if (layout.tileSide != 0) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tileSide);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tileSide);
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                 layout.rowsPerStrip == 0 ? layout.height : layout.rowsPerStrip);
  }
}

inline void writeTiles(TIFF* tiff, const TiffLayout& layout) {
  const std::size_t sampleBytes = layout.bitsPerSample / 8u;
  std::vector<unsigned char> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
  for (std::uint32_t y0 = 0; y0 < layout.height; y0 += layout.tileSide) {
    for (std::uint32_t x0 = 0; x0 < layout.width; x0 += layout.tileSide) {
      std::fill(tile.begin(), tile.end(), 0);
      for (std::uint32_t y = y0; y < std::min(layout.height, y0 + layout.tileSide); ++y) {
        const std::vector<unsigned char> row = tiffRow(layout, y);
        const std::size_t columns = std::min(layout.width - x0, layout.tileSide);
        std::memcpy(tile.data() + (y - y0) * layout.tileSide * sampleBytes,
                    row.data() + x0 * sampleBytes, columns * sampleBytes);
      }
      if (TIFFWriteTile(tiff, tile.data(), x0, y0, 0, 0) < 0) {
        throw std::runtime_error("libtiff cannot write a tile");
      }
    }
  }
}

/// The bytes of a file of these pages, written by libtiff.
inline std::string writeTiffBytes(const std::vector<TiffLayout>& pages) {
  TempDirectory directory;
  const std::string path = directory.path("written.tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) throw std::runtime_error("libtiff cannot write " + path);
  for (const TiffLayout& layout : pages) {
    setTiffTags(tiff, layout);
    if (layout.directoryFirst) TIFFCheckpointDirectory(tiff);
    if (layout.tileSide != 0) {
      writeTiles(tiff, layout);
    } else {
      for (std::uint32_t y = 0; y < layout.height; ++y) {
        std::vector<unsigned char> row = tiffRow(layout, y);
        if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) {
          throw std::runtime_error("libtiff cannot write a row");
        }
      }
    }
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  return directory.read("written.tif");
}

/// The first directory of a little-endian classic TIFF (as libtiff writes it here), edited in
/// place.
class TiffDirectory {
 public:
  explicit TiffDirectory(std::string& bytes) : m_bytes(bytes) {}

  /// The count of the entry of `tag`.
  std::uint32_t count(std::uint16_t tag) const { return read32(entry(tag) + 4); }
  void setCount(std::uint16_t tag, std::uint32_t count) { write32(entry(tag) + 4, count); }
  /// Element `index` of the entry's SHORT or LONG values, where they are.
  std::uint32_t value(std::uint16_t tag, std::uint32_t index) const {
    const std::size_t at = valuePosition(tag, index);
    return type(tag) == TIFF_SHORT ? read16(at) : read32(at);
  }
  void setValue(std::uint16_t tag, std::uint32_t index, std::uint32_t value) {
    const std::size_t at = valuePosition(tag, index);
    if (type(tag) == TIFF_SHORT) {
      write16(at, static_cast<std::uint16_t>(value));
    } else {
      write32(at, value);
    }
  }
  /// Makes the entry of `tag` one LONG value.
  void setLong(std::uint16_t tag, std::uint32_t value) {
    const std::size_t at = entry(tag);
    write16(at + 2, TIFF_LONG);
    write32(at + 4, 1);
    write32(at + 8, value);
  }
  /// Where the first directory ends, after the offset of the next one.
  std::size_t end() const {
    const std::size_t directory = read32(4);
    return directory + 2 + 12 * std::size_t{read16(directory)} + 4;
  }
  /// Gives the entry of `tag` another tag number (the order of entries is kept).
  void renumber(std::uint16_t tag, std::uint16_t other) { write16(entry(tag), other); }

 private:
  std::size_t entry(std::uint16_t tag) const {
    const std::size_t directory = read32(4);
    const std::uint16_t entries = read16(directory);
    for (std::uint16_t i = 0; i < entries; ++i) {
      const std::size_t at = directory + 2 + 12 * std::size_t{i};
      if (read16(at) == tag) return at;
    }
    throw std::runtime_error("no entry of tag " + std::to_string(tag));
  }
  std::uint16_t type(std::uint16_t tag) const { return read16(entry(tag) + 2); }
  std::size_t valuePosition(std::uint16_t tag, std::uint32_t index) const {
    const std::size_t width = type(tag) == TIFF_SHORT ? 2 : 4;
    const std::size_t at = entry(tag);
    // Values that fit in four bytes sit in the entry itself.
    const std::size_t values = count(tag) * width <= 4 ? at + 8 : read32(at + 8);
    return values + index * width;
  }
  std::uint16_t read16(std::size_t at) const {
    return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
  }
  std::uint32_t read32(std::size_t at) const {
    return read16(at) | static_cast<std::uint32_t>(read16(at + 2)) << 16;
  }
  void write16(std::size_t at, std::uint16_t value) {
    m_bytes.at(at) = static_cast<char>(value & 0xFF);
    m_bytes.at(at + 1) = static_cast<char>(value >> 8);
  }
  void write32(std::size_t at, std::uint32_t value) {
    write16(at, static_cast<std::uint16_t>(value & 0xFFFF));
    write16(at + 2, static_cast<std::uint16_t>(value >> 16));
  }
  unsigned byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes.at(at)); }

  std::string& m_bytes;
};

}  // namespace trel::test
