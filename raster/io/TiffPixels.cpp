// One TIFF page's pixels.
#include "raster/io/TiffPixels.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "raster/io/ImageFileError.h"

namespace trel::raster {

namespace {

/// The rows libtiff's RGBA conversion gives at a time: whole strips or tiles of about this
/// size, so that each is decoded once.
constexpr std::uint64_t kRgbaBandBytes = std::uint64_t{1} << 22;

/// Warnings mean damage while pixels are decoded, and only then.
class DecodingScope {
 public:
  explicit DecodingScope(TiffMemory& memory) : m_memory(memory) { m_memory.setDecoding(true); }
  DecodingScope(const DecodingScope&) = delete;
  DecodingScope& operator=(const DecodingScope&) = delete;
  ~DecodingScope() { m_memory.setDecoding(false); }

 private:
  TiffMemory& m_memory;
};

/// 16 bits to 8, rounded to nearest.
unsigned char narrowSample(const unsigned char* in) {
  std::uint16_t value;
  std::memcpy(&value, in, 2);
  return static_cast<unsigned char>((value * 255u + 32767u) / 65535u);
}

/// Widens samples of 1, 2 or 4 bits, most significant first, to 8 bits over the full range.
void widenSamples(const unsigned char* in, unsigned char* out, std::size_t count, int bits) {
  const unsigned mask = (1u << bits) - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t bit = i * static_cast<std::size_t>(bits);
    const unsigned value = (in[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & mask;
    out[i] = static_cast<unsigned char>(value * 255 / mask);
  }
}

template <class T>
void invertSamples(unsigned char* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, samples + i * sizeof(T), sizeof(T));
    value = static_cast<T>(std::numeric_limits<T>::max() - value);
    std::memcpy(samples + i * sizeof(T), &value, sizeof(T));
  }
}

/// libtiff turns the rows of these orientations upside down to give the top row first.
bool isBottomUp(std::uint16_t orientation) {
  return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
         orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
}

}  // namespace

TiffPixels::TiffPixels(const std::string& path, TiffMemory& memory, const TiffPage& page,
                       const PageKind& kind, std::size_t pageNumber)
    : m_path(path), m_memory(memory), m_page(page), m_kind(kind), m_pageNumber(pageNumber) {}

void TiffPixels::read(unsigned char* out) {
  checkBlocks();
  const DecodingScope decoding(m_memory);
  if (!m_kind.direct) return readRgba(out);
  const int planes = m_kind.separatePlanes ? m_kind.channels : 1;
  for (int plane = 0; plane < planes; ++plane) {
    TIFFIsTiled(tiff()) ? readTiles(out, plane) : readStrips(out, plane);
  }
}

void TiffPixels::damaged(const std::string& problem) const {
  throwReadError(m_path, "broken TIFF data: " + problem);
}

void TiffPixels::broken(const char* fallback) const {
  damaged(m_memory.error(fallback));
}

void TiffPixels::requireNoError() const {
  if (m_memory.hasError()) broken("");
}

std::string TiffPixels::placeOfBlock(std::uint32_t block, std::uint32_t blocks) const {
  return std::string(TIFFIsTiled(tiff()) ? "tile " : "strip ") + std::to_string(block + 1) +
         " of " + std::to_string(blocks) + " on page " + std::to_string(m_pageNumber);
}

// libtiff fills the offsets a short array lacks with 0, and reads whatever an offset points at:
// the header would become pixels. Byte counts it checks itself: 0 for a compressed strip, or a
// strip past the end of the file, it refuses; uncompressed strips it reads by their rows.
void TiffPixels::checkBlocks() const {
  const bool tiled = TIFFIsTiled(tiff()) != 0;
  const std::uint32_t blocks = tiled ? TIFFNumberOfTiles(tiff()) : TIFFNumberOfStrips(tiff());
  const std::uint64_t headerBytes = TIFFIsBigTIFF(tiff()) ? 16 : 8;
  for (std::uint32_t block = 0; block < blocks; ++block) {
    const std::uint64_t offset = TIFFGetStrileOffset(tiff(), block);
    if (offset < headerBytes) {
      damaged(placeOfBlock(block, blocks) + " starts at byte " + std::to_string(offset) +
              ", inside the file's header: its offset is missing or damaged");
    }
  }
}

HostBytes TiffPixels::buffer(const std::string& what, std::uint64_t bytes) const {
  if (bytes > kMaxPictureBytes) throwBufferBeyondLimit(m_path, what, bytes);
  return HostBytes::uninitialized(static_cast<std::size_t>(bytes));
}

// libtiff reads uncompressed strips by the rows they hold, even where it had to work out their
// byte counts itself; a compressed strip is decoded a row at a time, so that one far larger than
// the file costs a row, not the strip.
void TiffPixels::readStrips(unsigned char* out, int plane) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff(), TIFFTAG_COMPRESSION, &compression);
  compression == COMPRESSION_NONE ? readWholeStrips(out, plane) : readRows(out, plane);
}

void TiffPixels::readWholeStrips(unsigned char* out, int plane) {
  std::uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, m_page.height);
  const tmsize_t scanlineBytes = TIFFScanlineSize(tiff());
  if (scanlineBytes <= 0) broken("the rows have no size");
  const auto rowBytes = static_cast<std::size_t>(scanlineBytes);
  HostBytes strip = buffer("a strip of " + std::to_string(rowsPerStrip) + " rows",
                           std::uint64_t{rowsPerStrip} * rowBytes);
  for (std::uint32_t y = 0; y < m_page.height; y += rowsPerStrip) {
    const std::uint32_t rows = std::min(rowsPerStrip, m_page.height - y);
    const auto wanted = static_cast<tmsize_t>(rows * rowBytes);
    const tstrip_t number = TIFFComputeStrip(tiff(), y, static_cast<tsample_t>(plane));
    if (TIFFReadEncodedStrip(tiff(), number, strip.data(), wanted) != wanted) {
      broken("a strip cannot be read");
    }
    requireNoError();
    for (std::uint32_t row = 0; row < rows; ++row) {
      storeRow(strip.data() + row * rowBytes, out + (y + row) * resultRowBytes(), m_page.width,
               plane);
    }
  }
}

void TiffPixels::readRows(unsigned char* out, int plane) {
  const tmsize_t scanlineBytes = TIFFScanlineSize(tiff());
  if (scanlineBytes <= 0) broken("the rows have no size");
  HostBytes row = buffer("a row", static_cast<std::uint64_t>(scanlineBytes));
  for (std::uint32_t y = 0; y < m_page.height; ++y) {
    if (TIFFReadScanline(tiff(), row.data(), y, static_cast<std::uint16_t>(plane)) < 0) {
      broken("a row cannot be decoded");
    }
    requireNoError();
    storeRow(row.data(), out + y * resultRowBytes(), m_page.width, plane);
  }
}

// Only the rows of a tile that lie inside the picture are decoded, so that a tile far larger
// than the picture costs no more than the rows the picture uses.
void TiffPixels::readTiles(unsigned char* out, int plane) {
  std::uint32_t tileWidth = 0;
  std::uint32_t tileHeight = 0;
  TIFFGetField(tiff(), TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tiff(), TIFFTAG_TILELENGTH, &tileHeight);
  const tmsize_t tileRowBytes = TIFFTileRowSize(tiff());
  if (tileWidth == 0 || tileHeight == 0 || tileRowBytes <= 0) broken("the tiles have no size");
  const auto rowBytes = static_cast<std::size_t>(tileRowBytes);
  const std::uint32_t rowsUsed = std::min(tileHeight, m_page.height);
  HostBytes tile = buffer("the " + std::to_string(rowsUsed) + " rows of a tile " +
                              std::to_string(tileWidth) + " pixels wide",
                          std::uint64_t{rowsUsed} * rowBytes);
  const auto sample = static_cast<tsample_t>(plane);
  for (std::uint32_t y = 0; y < m_page.height; y += tileHeight) {
    const std::uint32_t rows = std::min(tileHeight, m_page.height - y);
    const auto wanted = static_cast<tmsize_t>(rows * rowBytes);
    for (std::uint32_t x = 0; x < m_page.width; x += tileWidth) {
      const ttile_t number = TIFFComputeTile(tiff(), x, y, 0, sample);
      if (TIFFReadEncodedTile(tiff(), number, tile.data(), wanted) != wanted) {
        broken("a tile cannot be decoded");
      }
      requireNoError();
      const std::uint32_t columns = std::min(tileWidth, m_page.width - x);
      for (std::uint32_t row = 0; row < rows; ++row) {
        storeRow(tile.data() + row * rowBytes,
                 out + (y + row) * resultRowBytes() + x * resultPixelBytes(), columns, plane);
      }
    }
  }
}

std::size_t TiffPixels::resultPixelBytes() const {
  return static_cast<std::size_t>(m_kind.bitsPerSample / 8) *
         static_cast<std::size_t>(m_kind.channels);
}

void TiffPixels::storeRow(const unsigned char* in, unsigned char* out, std::uint32_t pixels,
                          int plane) const {
  if (m_kind.channels == 1) return storeGreyRow(in, out, pixels);
  // Colour: every channel of a pixel from interleaved samples, or one channel from a plane.
  const auto channels = static_cast<std::size_t>(m_kind.channels);
  const std::size_t perPixel = m_kind.separatePlanes ? 1 : channels;
  const std::size_t sampleBytes = m_page.bitsPerSample / 8u;
  for (std::size_t i = 0; i < pixels; ++i) {
    for (std::size_t c = 0; c < perPixel; ++c) {
      const unsigned char* sample = in + (i * perPixel + c) * sampleBytes;
      out[i * channels + static_cast<std::size_t>(plane) + c] =
          sampleBytes == 2 ? narrowSample(sample) : *sample;
    }
  }
}

void TiffPixels::storeGreyRow(const unsigned char* in, unsigned char* out,
                              std::uint32_t pixels) const {
  if (m_page.bitsPerSample < 8) {
    widenSamples(in, out, pixels, m_page.bitsPerSample);
  } else {
    std::memcpy(out, in, pixels * static_cast<std::size_t>(m_kind.bitsPerSample / 8));
  }
  if (!m_kind.minIsWhite) return;
  if (m_kind.bitsPerSample == 8) invertSamples<std::uint8_t>(out, pixels);
  if (m_kind.bitsPerSample == 16) invertSamples<std::uint16_t>(out, pixels);
  if (m_kind.bitsPerSample == 32) invertSamples<std::uint32_t>(out, pixels);
}

std::uint32_t TiffPixels::rgbaBandRows() const {
  std::uint32_t blockRows = 0;
  if (TIFFIsTiled(tiff())) {
    TIFFGetField(tiff(), TIFFTAG_TILELENGTH, &blockRows);
  } else {
    TIFFGetFieldDefaulted(tiff(), TIFFTAG_ROWSPERSTRIP, &blockRows);
  }
  const std::uint64_t blockHeight = std::clamp<std::uint32_t>(blockRows, 1, m_page.height);
  const std::uint64_t rowBytes = std::uint64_t{m_page.width} * 4;
  std::uint64_t rows =
      blockHeight * std::max<std::uint64_t>(1, kRgbaBandBytes / (rowBytes * blockHeight));
  // A strip taller than the bound is converted in parts, at the cost of libtiff decoding its
  // start again for each part; whole 16 rows keep the parts on the chroma blocks of YCbCr.
  if (rows * rowBytes > kMaxPictureBytes) rows = kMaxPictureBytes / rowBytes / 16 * 16;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, m_page.height));
}

/// libtiff's RGBA conversion, top row first as the file's orientation says, alpha kept only
/// when the file has it.
void TiffPixels::readRgba(unsigned char* out) {
  char reason[1024] = {};
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tiff(), 1, reason)) broken(reason);
  struct Ending {
    TIFFRGBAImage& image;
    ~Ending() { TIFFRGBAImageEnd(&image); }
  } ending{image};
  image.req_orientation = ORIENTATION_TOPLEFT;
  const std::uint32_t bandRows = rgbaBandRows();
  HostBytes band = buffer("a band of " + std::to_string(bandRows) + " rows of RGBA",
                          std::uint64_t{bandRows} * m_page.width * 4);
  auto* raster = reinterpret_cast<std::uint32_t*>(band.data());
  const auto channels = static_cast<std::size_t>(m_kind.channels);
  for (std::uint32_t y = 0; y < m_page.height; y += bandRows) {
    const std::uint32_t rows = std::min(bandRows, m_page.height - y);
    // A band is turned as a whole: a file stored bottom up gives its top band from its end.
    image.row_offset =
        static_cast<int>(isBottomUp(image.orientation) ? m_page.height - y - rows : y);
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, raster, m_page.width, rows)) {
      broken("the page cannot be converted to RGBA");
    }
    requireNoError();
    const std::size_t pixels = std::size_t{rows} * m_page.width;
    unsigned char* bandOut = out + y * resultRowBytes();
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint32_t pixel = raster[i];
      unsigned char* rgba = bandOut + i * channels;
      rgba[0] = static_cast<unsigned char>(TIFFGetR(pixel));
      rgba[1] = static_cast<unsigned char>(TIFFGetG(pixel));
      rgba[2] = static_cast<unsigned char>(TIFFGetB(pixel));
      if (channels == 4) rgba[3] = static_cast<unsigned char>(TIFFGetA(pixel));
    }
  }
}

}  // namespace trel::raster
