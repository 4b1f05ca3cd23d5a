// TIFF decoding and encoding over libtiff, in memory: the bytes of a file are read whole first,
// and a written file is put together in memory and then written out in one go.
#include "raster/io/TiffFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "raster/io/FileBytes.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/TiffMemory.h"

namespace trel::raster {

namespace {

/// One page as the file describes it.
struct TiffPage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t samplesPerPixel = 1;
  std::uint16_t bitsPerSample = 1;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t extraSamples = 0;
};

/// How the pages are read: sample by sample as they are stored, or through libtiff's RGBA
/// conversion; and what they become.
struct PageKind {
  bool direct = true;
  bool minIsWhite = false;
  bool separatePlanes = false;
  int channels = 1;
  int bitsPerSample = 8;
  SampleFormat format = SampleFormat::Unsigned;
  bool operator==(const PageKind&) const = default;
};

TiffPage describePage(TIFF* tiff) {
  TiffPage page;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samplesPerPixel);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &page.bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &page.sampleFormat);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &page.planar);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &page.photometric)) {
    page.photometric = page.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }
  std::uint16_t* types = nullptr;
  TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &page.extraSamples, &types);
  return page;
}

/// The grey kinds read as they are stored: unsigned of 1 to 8 bits (widened to 8), 16 or 32
/// bits; signed of 8, 16 or 32 bits; float of 32 bits.
bool isDirectGrey(const TiffPage& page) {
  const bool grey = page.samplesPerPixel == 1 && (page.photometric == PHOTOMETRIC_MINISBLACK ||
                                                  page.photometric == PHOTOMETRIC_MINISWHITE);
  if (!grey) return false;
  const int bits = page.bitsPerSample;
  switch (page.sampleFormat) {
    case SAMPLEFORMAT_UINT:
      return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 32;
    case SAMPLEFORMAT_INT:
      return page.photometric == PHOTOMETRIC_MINISBLACK && (bits == 8 || bits == 16 || bits == 32);
    case SAMPLEFORMAT_IEEEFP:
      return page.photometric == PHOTOMETRIC_MINISBLACK && bits == 32;
    default:
      return false;
  }
}

/// RGB and RGBA of 8 or 16 bits (narrowed to 8), interleaved or in separate planes.
bool isDirectColour(const TiffPage& page) {
  return page.photometric == PHOTOMETRIC_RGB &&
         (page.bitsPerSample == 8 || page.bitsPerSample == 16) &&
         page.sampleFormat == SAMPLEFORMAT_UINT &&
         (page.samplesPerPixel == 3 || (page.samplesPerPixel == 4 && page.extraSamples == 1));
}

/// 16 bits to 8, rounded to nearest.
unsigned char narrowSample(const unsigned char* in) {
  std::uint16_t value;
  std::memcpy(&value, in, 2);
  return static_cast<unsigned char>((value * 255u + 32767u) / 65535u);
}

SampleFormat formatOf(std::uint16_t sampleFormat) {
  if (sampleFormat == SAMPLEFORMAT_INT) return SampleFormat::Signed;
  if (sampleFormat == SAMPLEFORMAT_IEEEFP) return SampleFormat::Float;
  return SampleFormat::Unsigned;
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

/// Unsigned 32-bit grey becomes the signed int type when every sample fits; false otherwise.
bool fitsSigned32(const PixelBuffer& picture) {
  const std::size_t count = picture.samples.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t value;
    std::memcpy(&value, picture.samples.data() + 4 * i, 4);
    if (value > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
      return false;
    }
  }
  return true;
}

/// 1 / resolution, or 0 when the tag is missing or holds no usable value.
double spacingFrom(TIFF* tiff, ttag_t tag) {
  float resolution = 0.0f;
  if (!TIFFGetField(tiff, tag, &resolution) || !(resolution > 0.0f)) return 0.0;
  const double spacing = 1.0 / static_cast<double>(resolution);
  return std::isfinite(spacing) ? spacing : 0.0;
}

/// The pages' spacing from a "spacing=" line of the image description, 0 without one.
double pageSpacingFrom(TIFF* tiff) {
  const char* description = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description) || description == nullptr) {
    return 0.0;
  }
  static constexpr char kKey[] = "spacing=";
  for (const char* line = description; line != nullptr && *line != '\0';) {
    if (std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
      char* end = nullptr;
      const double spacing = std::strtod(line + sizeof kKey - 1, &end);
      return end != line + sizeof kKey - 1 && std::isfinite(spacing) && spacing > 0 ? spacing : 0.0;
    }
    line = std::strchr(line, '\n');
    if (line != nullptr) ++line;
  }
  return 0.0;
}

class TiffReader {
 public:
  TiffReader(const std::string& path, const HostBytes& bytes)
      : m_path(path), m_memory(path, bytes.data(), bytes.size()) {
    if (m_memory.tiff() == nullptr) broken("libtiff cannot open it");
  }

  PixelBuffer read() {
    findPages();
    PixelBuffer picture;
    picture.width = static_cast<int>(m_first.width);
    picture.height = static_cast<int>(m_first.height);
    picture.depth = static_cast<int>(m_pages.size());
    picture.channels = m_kind.channels;
    picture.bitsPerSample = m_kind.bitsPerSample;
    picture.format = m_kind.format;
    const std::size_t size = boundedPictureBytes(m_first.width, m_first.height, m_kind.channels,
                                                 m_kind.bitsPerSample, m_pages.size());
    if (size == 0) throwSizeBeyondLimit(m_path, m_first.width, m_first.height, m_pages.size());
    picture.samples = HostBytes::uninitialized(size);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      if (!TIFFSetDirectory(tiff(), m_pages[i])) broken("a page cannot be found again");
      if (i == 0) readSpacings(picture);
      unsigned char* page = picture.samples.data() + i * picture.pageBytes();
      m_kind.direct ? readDirect(page, picture.rowBytes()) : readRgba(page);
    }
    if (m_kind.bitsPerSample == 32 && m_kind.format == SampleFormat::Unsigned) {
      if (!fitsSigned32(picture)) {
        fail("32-bit unsigned samples above 2147483647 do not fit the int pixel type");
      }
      picture.format = SampleFormat::Signed;
    }
    return picture;
  }

 private:
  TIFF* tiff() const { return m_memory.tiff(); }

  [[noreturn]] void fail(const std::string& problem) const { throwReadError(m_path, problem); }
  [[noreturn]] void broken(const char* fallback) const {
    fail("broken TIFF data: " + m_memory.error(fallback));
  }

  /// Every full-resolution page (reduced-resolution ones, thumbnails, are left out); they must
  /// agree with the first in size and kind.
  void findPages() {
    tdir_t index = 0;
    do {
      std::uint32_t subfileType = 0;
      TIFFGetField(tiff(), TIFFTAG_SUBFILETYPE, &subfileType);
      if ((subfileType & FILETYPE_REDUCEDIMAGE) == 0) addPage(index);
      ++index;
    } while (TIFFReadDirectory(tiff()));
    if (!m_memory.error("").empty()) broken("");
    if (m_pages.empty()) fail("the TIFF file has no full-resolution page");
  }

  void addPage(tdir_t index) {
    const TiffPage page = describePage(tiff());
    const PageKind kind = kindOf(page);
    if (m_pages.empty()) {
      m_first = page;
      m_kind = kind;
    } else if (page.width != m_first.width || page.height != m_first.height) {
      fail("page " + std::to_string(m_pages.size() + 1) + " is " + std::to_string(page.width) +
           " x " + std::to_string(page.height) + ", page 1 is " + std::to_string(m_first.width) +
           " x " + std::to_string(m_first.height) +
           "; only pages of one size are read, as one stack");
    } else if (!(kind == m_kind)) {
      fail("page " + std::to_string(m_pages.size() + 1) +
           " holds other samples than page 1; only pages of one kind are read, as one stack");
    }
    if (m_pages.size() == kMaxPictureSide) {
      throwSizeBeyondLimit(m_path, page.width, page.height, m_pages.size() + 1);
    }
    m_pages.push_back(index);
  }

  PageKind kindOf(const TiffPage& page) const {
    PageKind kind;
    if (isDirectGrey(page)) {
      kind.minIsWhite = page.photometric == PHOTOMETRIC_MINISWHITE;
      kind.bitsPerSample = std::max<int>(8, page.bitsPerSample);
      kind.format = formatOf(page.sampleFormat);
      return kind;
    }
    if (isDirectColour(page)) {
      kind.channels = page.samplesPerPixel;
      kind.separatePlanes = page.planar == PLANARCONFIG_SEPARATE;
      return kind;
    }
    // libtiff's RGBA conversion takes every sample for an unsigned integer.
    if (page.sampleFormat != SAMPLEFORMAT_UINT && page.sampleFormat != SAMPLEFORMAT_VOID) {
      fail("TIFF pages of " + std::to_string(page.bitsPerSample) + "-bit " +
           (page.sampleFormat == SAMPLEFORMAT_IEEEFP ? "float" : "signed") +
           " samples in this layout are not read");
    }
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tiff(), reason))
      fail(std::string("this kind of TIFF is not read: ") + reason);
    kind.direct = false;
    kind.channels = page.extraSamples > 0 ? 4 : 3;
    return kind;
  }

  void readSpacings(PixelBuffer& picture) const {
    picture.spacings[0] = spacingFrom(tiff(), TIFFTAG_XRESOLUTION);
    picture.spacings[1] = spacingFrom(tiff(), TIFFTAG_YRESOLUTION);
    if (picture.depth > 1) picture.spacings[2] = pageSpacingFrom(tiff());
  }

  /// Decoded strips or tiles (of every plane, for separate planes), row by row into place.
  void readDirect(unsigned char* page, std::size_t rowBytes) {
    const int planes = m_kind.separatePlanes ? m_kind.channels : 1;
    for (int plane = 0; plane < planes; ++plane) {
      TIFFIsTiled(tiff()) ? readTiles(page, rowBytes, plane) : readStrips(page, rowBytes, plane);
    }
  }

  void readTiles(unsigned char* page, std::size_t rowBytes, int plane) {
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    TIFFGetField(tiff(), TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff(), TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tiff());
    const tmsize_t tileRowBytes = TIFFTileRowSize(tiff());
    if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0) broken("the tiles have no size");
    HostBytes tile = HostBytes::uninitialized(static_cast<std::size_t>(tileBytes));
    const auto sample = static_cast<tsample_t>(plane);
    for (std::uint32_t y = 0; y < m_first.height; y += tileHeight) {
      for (std::uint32_t x = 0; x < m_first.width; x += tileWidth) {
        const ttile_t number = TIFFComputeTile(tiff(), x, y, 0, sample);
        if (TIFFReadEncodedTile(tiff(), number, tile.data(), tileBytes) != tileBytes) {
          broken("a tile cannot be decoded");
        }
        const std::uint32_t rows = std::min(tileHeight, m_first.height - y);
        const std::uint32_t columns = std::min(tileWidth, m_first.width - x);
        for (std::uint32_t row = 0; row < rows; ++row) {
          storeRow(tile.data() + row * static_cast<std::size_t>(tileRowBytes),
                   page + (y + row) * rowBytes + x * resultPixelBytes(), columns, plane);
        }
      }
    }
  }

  void readStrips(unsigned char* page, std::size_t rowBytes, int plane) {
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, m_first.height);
    const tmsize_t scanlineBytes = TIFFScanlineSize(tiff());
    if (scanlineBytes <= 0) broken("the rows have no size");
    HostBytes strip =
        HostBytes::uninitialized(static_cast<std::size_t>(scanlineBytes) * rowsPerStrip);
    for (std::uint32_t y = 0; y < m_first.height; y += rowsPerStrip) {
      const std::uint32_t rows = std::min(rowsPerStrip, m_first.height - y);
      const tmsize_t wanted = scanlineBytes * rows;
      const tstrip_t number = TIFFComputeStrip(tiff(), y, static_cast<tsample_t>(plane));
      if (TIFFReadEncodedStrip(tiff(), number, strip.data(), wanted) != wanted) {
        broken("a strip cannot be decoded");
      }
      for (std::uint32_t row = 0; row < rows; ++row) {
        storeRow(strip.data() + row * static_cast<std::size_t>(scanlineBytes),
                 page + (y + row) * rowBytes, m_first.width, plane);
      }
    }
  }

  std::size_t resultPixelBytes() const {
    return static_cast<std::size_t>(m_kind.bitsPerSample / 8) *
           static_cast<std::size_t>(m_kind.channels);
  }

  void storeRow(const unsigned char* in, unsigned char* out, std::uint32_t pixels,
                int plane) const {
    if (m_kind.channels == 1) return storeGreyRow(in, out, pixels);
    // Colour: every channel of a pixel from interleaved samples, or one channel from a plane.
    const auto channels = static_cast<std::size_t>(m_kind.channels);
    const std::size_t perPixel = m_kind.separatePlanes ? 1 : channels;
    const std::size_t sampleBytes = m_first.bitsPerSample / 8u;
    for (std::size_t i = 0; i < pixels; ++i) {
      for (std::size_t c = 0; c < perPixel; ++c) {
        const unsigned char* sample = in + (i * perPixel + c) * sampleBytes;
        out[i * channels + static_cast<std::size_t>(plane) + c] =
            sampleBytes == 2 ? narrowSample(sample) : *sample;
      }
    }
  }

  void storeGreyRow(const unsigned char* in, unsigned char* out, std::uint32_t pixels) const {
    if (m_first.bitsPerSample < 8) {
      widenSamples(in, out, pixels, m_first.bitsPerSample);
    } else {
      std::memcpy(out, in, pixels * static_cast<std::size_t>(m_kind.bitsPerSample / 8));
    }
    if (!m_kind.minIsWhite) return;
    if (m_kind.bitsPerSample == 8) invertSamples<std::uint8_t>(out, pixels);
    if (m_kind.bitsPerSample == 16) invertSamples<std::uint16_t>(out, pixels);
    if (m_kind.bitsPerSample == 32) invertSamples<std::uint32_t>(out, pixels);
  }

  /// libtiff's RGBA conversion, top row first, alpha kept only when the file has it.
  void readRgba(unsigned char* page) {
    const std::size_t pixels = std::size_t{m_first.width} * m_first.height;
    HostBytes rgba = HostBytes::uninitialized(pixels * 4);
    auto* raster = reinterpret_cast<std::uint32_t*>(rgba.data());
    if (!TIFFReadRGBAImageOriented(tiff(), m_first.width, m_first.height, raster,
                                   ORIENTATION_TOPLEFT, 0)) {
      broken("the page cannot be converted to RGBA");
    }
    const auto channels = static_cast<std::size_t>(m_kind.channels);
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint32_t pixel = raster[i];
      unsigned char* out = page + i * channels;
      out[0] = static_cast<unsigned char>(TIFFGetR(pixel));
      out[1] = static_cast<unsigned char>(TIFFGetG(pixel));
      out[2] = static_cast<unsigned char>(TIFFGetB(pixel));
      if (channels == 4) out[3] = static_cast<unsigned char>(TIFFGetA(pixel));
    }
  }

  const std::string& m_path;
  TiffMemory m_memory;
  std::vector<tdir_t> m_pages;
  TiffPage m_first;
  PageKind m_kind;
};

std::uint16_t sampleFormatTag(SampleFormat format) {
  if (format == SampleFormat::Signed) return SAMPLEFORMAT_INT;
  if (format == SampleFormat::Float) return SAMPLEFORMAT_IEEEFP;
  return SAMPLEFORMAT_UINT;
}

bool isWritable(const PixelBuffer& picture) {
  if (picture.depth < 1) return false;
  if (picture.channels == 1) {
    if (picture.format == SampleFormat::Float) return picture.bitsPerSample == 32;
    return picture.bitsPerSample == 8 || picture.bitsPerSample == 16 || picture.bitsPerSample == 32;
  }
  return (picture.channels == 3 || picture.channels == 4) && picture.bitsPerSample == 8 &&
         picture.format == SampleFormat::Unsigned;
}

void setResolution(TIFF* tiff, ttag_t tag, double spacing) {
  if (spacing > 0 && std::isfinite(spacing)) TIFFSetField(tiff, tag, 1.0 / spacing);
}

void setPageTags(TIFF* tiff, const PixelBuffer& picture, int page) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(picture.channels));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(picture.bitsPerSample));
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, sampleFormatTag(picture.format));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               picture.channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  if (picture.channels == 4) {
    const std::uint16_t alpha[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, alpha);
  }
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
  setResolution(tiff, TIFFTAG_XRESOLUTION, picture.spacings[0]);
  setResolution(tiff, TIFFTAG_YRESOLUTION, picture.spacings[1]);
  if (picture.depth == 1) return;
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(page),
               static_cast<std::uint16_t>(picture.depth));
  if (page == 0 && picture.spacings[2] > 0 && std::isfinite(picture.spacings[2])) {
    char description[64];
    std::snprintf(description, sizeof description, "spacing=%.17g\n", picture.spacings[2]);
    TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, description);
  }
}

}  // namespace

bool hasTiffSignature(const HostBytes& bytes) {
  if (bytes.size() < 4) return false;
  const unsigned char* b = bytes.data();
  const bool little = b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0;
  const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43);
  return little || big;
}

PixelBuffer decodeTiff(const std::string& path, const HostBytes& bytes) {
  return TiffReader(path, bytes).read();
}

void writeTiff(const std::string& path, const PixelBuffer& picture) {
  if (!isWritable(picture)) {
    throwWriteError(path,
                    "TIFF holds grey of 8, 16 or 32 bits (32-bit float too) or RGB or RGBA of "
                    "8 bits");
  }
  const std::size_t size = boundedPictureBytes(
      static_cast<std::uint64_t>(picture.width), static_cast<std::uint64_t>(picture.height),
      picture.channels, picture.bitsPerSample, static_cast<std::uint64_t>(picture.depth));
  if (size == 0 || picture.samples.size() != size) {
    throwWriteError(path, "the picture's size does not match its pixel storage");
  }
  TiffMemory memory(path);
  auto fail = [&](const char* fallback) { throwWriteError(path, memory.error(fallback)); };
  if (memory.tiff() == nullptr) fail("libtiff cannot start a file");
  // libtiff may change a row while it encodes it, so each row is handed over as a copy.
  HostBytes row = HostBytes::uninitialized(picture.rowBytes());
  for (int page = 0; page < picture.depth; ++page) {
    setPageTags(memory.tiff(), picture, page);
    for (int y = 0; y < picture.height; ++y) {
      const std::size_t offset =
          (static_cast<std::size_t>(page) * picture.height + y) * picture.rowBytes();
      std::memcpy(row.data(), picture.samples.data() + offset, row.size());
      if (TIFFWriteScanline(memory.tiff(), row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
        fail("a row cannot be encoded");
      }
    }
    if (!TIFFWriteDirectory(memory.tiff())) fail("a page cannot be written");
  }
  if (!memory.close()) fail("the file cannot be finished");
  OutputFile file(path);
  file.write(memory.written().data(), memory.written().size());
  file.close();
}

}  // namespace trel::raster
