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
#include "raster/io/FormatCapacity.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/TiffMemory.h"
#include "raster/io/TiffPageKind.h"
#include "raster/io/TiffPages.h"
#include "raster/io/TiffPixels.h"

namespace trel::raster {

namespace {

/// Unsigned 32-bit grey becomes the signed int type when every sample fits; false otherwise.
bool fitsSigned32(const PixelBuffer& picture) {
  // Callers pass 32-bit samples only, so the byte count divided by 4 is the number of samples over
  // all pages.
  const std::size_t count = picture.samples.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t value;
    std::memcpy(&value, picture.samples.data() + 4 * i, 4);
    // 2147483647 still fits, 2147483648 ends the search. Below that bound the signed and unsigned
    // bit patterns are the same, so the caller only has to change the format.
    if (value > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
      return false;
    }
  }
  return true;
}

/// 1 / resolution, or 0 when the tag is missing or holds no usable value.
double spacingFrom(TIFF* tiff, ttag_t tag) {
  float resolution = 0.0f;
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // values. A resolution of 4 pixels per unit gives a spacing of 0.25.
  if (!TIFFGetField(tiff, tag, &resolution) || !(resolution > 0.0f)) return 0.0;
  const double spacing = 1.0 / static_cast<double>(resolution);
  return std::isfinite(spacing) ? spacing : 0.0;
}

/// The pages' spacing from a "spacing=" line of the image description, 0 without one.
double pageSpacingFrom(TIFF* tiff) {
  // The text belongs to libtiff and is only read here, never freed.
  const char* description = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description) || description == nullptr) {
    return 0.0;
  }
  static constexpr char kKey[] = "spacing=";
  // The key counts only at the start of a line: "made by x\nspacing=2.5\n" gives 2.5, while "my
  // spacing=2.5" gives 0.
  for (const char* line = description; line != nullptr && *line != '\0';) {
    if (std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
      char* end = nullptr;
      const double spacing = std::strtod(line + sizeof kKey - 1, &end);
      // The first matching line decides, even when its value is unusable. An end pointer that has
      // not moved means no number was found; text after the number is ignored, so "spacing=0.5 mm"
      // gives 0.5.
      return end != line + sizeof kKey - 1 && std::isfinite(spacing) && spacing > 0 ? spacing : 0.0;
    }
    line = std::strchr(line, '\n');
    if (line != nullptr) ++line;
  }
  return 0.0;
}

// Reads one TIFF held in memory into a single picture, its pages stacked in depth. The path and
// the bytes are held by reference and must outlive the reader. The libtiff handle has one current
// page, so every tag or pixel read depends on the last selectPage call.
class TiffReader {
 public:
  TiffReader(const std::string& path, const HostBytes& bytes)
      : m_path(path), m_bytes(bytes), m_memory(path, bytes.data(), bytes.size()) {
    if (m_memory.tiff() == nullptr) broken("libtiff cannot open it");
  }

  PixelBuffer read() {
    findPages();
    // The first page fixes the size and kind of the whole stack, so it is described before any
    // storage is sized.
    selectPage(0);
    m_first = describePage(tiff());
    m_kind = kindOf(m_path, tiff(), m_first);
    PixelBuffer picture;
    picture.width = static_cast<int>(m_first.width);
    picture.height = static_cast<int>(m_first.height);
    picture.depth = static_cast<int>(m_pages.size());
    picture.channels = m_kind.channels;
    picture.bitsPerSample = m_kind.bitsPerSample;
    picture.format = m_kind.format;
    const std::size_t size = boundedPictureBytes(m_first.width, m_first.height, m_kind.channels,
                                                 m_kind.bitsPerSample, m_pages.size());
    // A byte count of 0 stands for a picture beyond the limit and has to stop here, before the
    // allocation.
    if (size == 0) throwSizeBeyondLimit(m_path, m_first.width, m_first.height, m_pages.size());
    picture.samples = HostBytes::uninitialized(size);
    // Must run while page 0 is still selected: the spacings of the stack are taken from its tags
    // alone.
    readSpacings(picture);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      selectPage(i);
      const TiffPage page = i == 0 ? m_first : describePage(tiff());
      const PageKind kind = i == 0 ? m_kind : kindOf(m_path, tiff(), page);
      // Checked before decoding, because each page's share of the storage was sized from the first
      // page.
      requireLikeFirst(i, page, kind);
      TiffPixels(m_path, m_memory, page, kind, i + 1)
          .read(picture.samples.data() + i * picture.pageBytes());
    }
    // Whether unsigned samples fit is known only once every page is decoded; one sample too large
    // in any page refuses the whole stack.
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

  /// Every full-resolution page. A stack holds at most kMaxPictureSide pages, and a thumbnail
  /// may come with each: the walk goes no further than that.
  void findPages() {
    const std::size_t pagesAndThumbnails = 2 * kMaxPictureSide;
    // Asking for one more than the allowed number lets a file that holds exactly that many be told
    // from a longer one.
    const TiffPageList list = findFullResolutionPages(tiff(), m_bytes, pagesAndThumbnails + 1);
    // Damage is reported before the counts are judged, so that a broken file is not described as
    // one without pages.
    if (m_memory.hasError()) broken("");
    // A stack without its later pages would be read as a shorter one.
    if (list.brokenDirectory != 0) {
      fail("broken TIFF data: directory " + std::to_string(list.brokenDirectory) +
           " cannot be read whole: the file is cut short or damaged");
    }
    if (list.pages.empty()) fail("the TIFF file has no full-resolution page");
    if (list.pages.size() > kMaxPictureSide) {
      fail("the TIFF file holds more than " + std::to_string(kMaxPictureSide) +
           " full-resolution pages, the most this reader reads as one stack");
    }
    if (!list.complete) {
      fail("the TIFF file holds more than " + std::to_string(pagesAndThumbnails) +
           " pages and thumbnails, the most this reader looks through");
    }
    m_pages = list.pages;
  }

  void selectPage(std::size_t index) {
    // Qualified because this method hides the free function of the same name.
    if (!trel::raster::selectPage(tiff(), m_pages[index]) || m_memory.hasError()) {
      broken("a page cannot be found again");
    }
  }

  void requireLikeFirst(std::size_t index, const TiffPage& page, const PageKind& kind) const {
    static constexpr char kOneStack[] = "only pages of one size and kind are read, as one stack";
    const std::string which = "page " + std::to_string(index + 1);
    if (page.width != m_first.width || page.height != m_first.height) {
      fail(which + " is " + std::to_string(page.width) + " x " + std::to_string(page.height) +
           ", page 1 is " + std::to_string(m_first.width) + " x " + std::to_string(m_first.height) +
           "; " + kOneStack);
    }
    // The comparison is of what the samples become when read, which is also what the message
    // names.
    if (!kind.becomesTheSameAs(m_kind)) {
      fail(which + " is read as " + kind.resultText() + ", page 1 as " + m_kind.resultText() +
           "; " + kOneStack);
    }
  }

  void readSpacings(PixelBuffer& picture) const {
    picture.spacings[0] = spacingFrom(tiff(), TIFFTAG_XRESOLUTION);
    picture.spacings[1] = spacingFrom(tiff(), TIFFTAG_YRESOLUTION);
    // A single page keeps the picture's default for the third spacing.
    if (picture.depth > 1) picture.spacings[2] = pageSpacingFrom(tiff());
  }

  const std::string& m_path;
  const HostBytes& m_bytes;
  TiffMemory m_memory;
  std::vector<std::uint64_t> m_pages;
  TiffPage m_first;
  PageKind m_kind;
};

std::uint16_t sampleFormatTag(SampleFormat format) {
  if (format == SampleFormat::Signed) return SAMPLEFORMAT_INT;
  if (format == SampleFormat::Float) return SAMPLEFORMAT_IEEEFP;
  return SAMPLEFORMAT_UINT;
}

void setResolution(TIFF* tiff, ttag_t tag, double spacing) {
  // An unusable spacing leaves the tag out, and spacingFrom then gives 0 for it on reading. A
  // spacing of 0.25 is stored as 4.
  if (spacing > 0 && std::isfinite(spacing)) TIFFSetField(tiff, tag, 1.0 / spacing);
}

// Runs once for each page before its rows, since libtiff starts an empty directory after
// TIFFWriteDirectory and carries no tags over.
void setPageTags(TIFF* tiff, const PixelBuffer& picture, int page) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(picture.channels));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(picture.bitsPerSample));
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, sampleFormatTag(picture.format));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               picture.channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  if (picture.channels == 4) {
    // Unassociated alpha: the colour samples are not multiplied by it.
    const std::uint16_t alpha[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, alpha);
  }
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  // The default strip size is worked out from the row's size, so width, channels, bits and planar
  // configuration must be set before this.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
  setResolution(tiff, TIFFTAG_XRESOLUTION, picture.spacings[0]);
  setResolution(tiff, TIFFTAG_YRESOLUTION, picture.spacings[1]);
  if (picture.depth == 1) return;
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(page),
               static_cast<std::uint16_t>(picture.depth));
  // Only the first page carries the description, which is where the reader looks for it. Seventeen
  // significant digits bring back the same double, and the longest text takes 33 bytes with its
  // terminator.
  if (page == 0 && picture.spacings[2] > 0 && std::isfinite(picture.spacings[2])) {
    char description[64];
    std::snprintf(description, sizeof description, "spacing=%.17g\n", picture.spacings[2]);
    TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, description);
  }
}

}  // namespace

PixelBuffer decodeTiff(const std::string& path, const HostBytes& bytes) {
  return TiffReader(path, bytes).read();
}

void writeTiff(const std::string& path, const PixelBuffer& picture) {
  if (!tiffHolds(picture)) {
    throwWriteError(path,
                    "TIFF holds grey of 8, 16 or 32 bits (32-bit float too) or RGB or RGBA of "
                    "8 bits");
  }
  // Sizes are verified before the output is opened; the row copies below rely on the storage
  // holding every page in full.
  const std::size_t size = boundedPictureBytes(
      static_cast<std::uint64_t>(picture.width), static_cast<std::uint64_t>(picture.height),
      picture.channels, picture.bitsPerSample, static_cast<std::uint64_t>(picture.depth));
  if (size == 0 || picture.samples.size() != size) {
    throwWriteError(path, "the picture's size does not match its pixel storage");
  }
  // A regular file is written as libtiff encodes it; a device or a pipe, which cannot seek,
  // gets the whole file at the end.
  OutputFile file(path, true);
  TiffMemory memory = file.isRegular() ? TiffMemory(path, file.get()) : TiffMemory(path);
  auto fail = [&](const char* fallback) { throwWriteError(path, memory.error(fallback)); };
  if (memory.tiff() == nullptr) fail("libtiff cannot start a file");
  // libtiff may change a row while it encodes it, so each row is handed over as a copy.
  HostBytes row = HostBytes::uninitialized(picture.rowBytes());
  for (int page = 0; page < picture.depth; ++page) {
    setPageTags(memory.tiff(), picture, page);
    for (int y = 0; y < picture.height; ++y) {
      // Rows lie page after page without gaps. With 5 rows of 30 bytes a page, row 3 of page 2
      // starts at (2 * 5 + 3) * 30 = 390. The cast comes first so that the product is computed in
      // size_t.
      const std::size_t offset =
          (static_cast<std::size_t>(page) * picture.height + y) * picture.rowBytes();
      std::memcpy(row.data(), picture.samples.data() + offset, row.size());
      // Row numbers restart at 0 on each page. The last argument picks a sample plane and has no
      // effect with interleaved channels.
      if (TIFFWriteScanline(memory.tiff(), row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
        fail("a row cannot be encoded");
      }
    }
    // Ends the current page and opens the next, so it must follow the page's last row.
    if (!TIFFWriteDirectory(memory.tiff())) fail("a page cannot be written");
  }
  // libtiff has to finish before the bytes gathered in memory are taken, and the output is closed
  // last.
  if (!memory.close()) fail("the file cannot be finished");
  file.write(memory.written().data(), memory.written().size());
  file.close();
}

}  // namespace trel::raster
