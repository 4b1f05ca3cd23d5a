// Fuzz target: a PNG, PGM/PPM, TIFF or JPEG file of arbitrary bytes read by the image class.
// Reading either fails with a host exception or gives an image whose header matches its pixels,
// which writes to a TIFF file (the one format that holds every pixel type and stacks) that reads
// back to the same pixels, and which holds no rows the file did not hold: a copy of the file cut
// short, or of a TIFF with its last strip cut short, reads to the same image or is refused.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "raster/RasterImage.h"

namespace {

/// A path of this process's own in the temporary directory.
std::string scratchPath(const char* extension) {
  const char* directory = std::getenv("TMPDIR");
  return std::string(directory != nullptr ? directory : "/tmp") + "/trel-fuzz-raster-" +
         std::to_string(getpid()) + extension;
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  fuzz::check(file != nullptr, "cannot write " + path);
  fuzz::check(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write " + path);
  std::fclose(file);
}

bool sameImage(const trel::raster::RasterImage& a, const trel::raster::RasterImage& b) {
  return a.getPixelType() == b.getPixelType() && a.getWidth() == b.getWidth() &&
         a.getHeight() == b.getHeight() && a.getDepth() == b.getDepth() &&
         a.getPixelDataSize() == b.getPixelDataSize() &&
         std::memcmp(a.pixelBytes(), b.pixelBytes(), a.getPixelDataSize()) == 0;
}

/// Text PGM and PPM, where a number cut short is another number that the file does hold.
bool isTextPnm(const std::uint8_t* data, std::size_t size) {
  return size >= 2 && data[0] == 'P' && (data[1] == '2' || data[1] == '3');
}

std::uint32_t readNumber(const std::uint8_t* at, std::size_t width, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
    value |= static_cast<std::uint32_t>(at[i]) << shift;
  }
  return value;
}

void writeNumber(std::uint8_t* at, std::size_t width, bool bigEndian, std::uint32_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
    at[i] = static_cast<std::uint8_t>(value >> shift);
  }
}

/// An entry of a classic TIFF's first directory, and where its values are.
struct TiffEntry {
  std::uint32_t tag = 0;
  std::uint32_t count = 0;
  std::size_t width = 1;
  std::size_t values = 0;
  bool inside = false;  // the values sit in the entry itself
};

std::size_t widthOfType(std::uint32_t type) {
  switch (type) {
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
    case 13:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 1;
  }
}

/// The entries of a classic TIFF's first directory; none for anything else.
std::vector<TiffEntry> firstDirectory(const std::uint8_t* data, std::size_t size, bool& bigEndian) {
  std::vector<TiffEntry> entries;
  if (size < 8) return entries;
  const bool little = data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0;
  bigEndian = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42;
  if (!little && !bigEndian) return entries;
  const std::size_t directory = readNumber(data + 4, 4, bigEndian);
  if (directory > size - 2) return entries;
  const std::size_t count = readNumber(data + directory, 2, bigEndian);
  for (std::size_t i = 0; i < count && directory + 2 + 12 * (i + 1) <= size; ++i) {
    const std::size_t at = directory + 2 + 12 * i;
    TiffEntry entry;
    entry.tag = readNumber(data + at, 2, bigEndian);
    entry.width = widthOfType(readNumber(data + at + 2, 2, bigEndian));
    entry.count = readNumber(data + at + 4, 4, bigEndian);
    entry.inside = std::uint64_t{entry.count} * entry.width <= 4;
    entry.values = entry.inside ? at + 8 : readNumber(data + at + 8, 4, bigEndian);
    entries.push_back(entry);
  }
  return entries;
}

const TiffEntry* entryOf(const std::vector<TiffEntry>& entries, std::uint32_t a, std::uint32_t b) {
  for (const TiffEntry& entry : entries) {
    if (entry.tag == a || entry.tag == b) return &entry;
  }
  return nullptr;
}

bool overlaps(std::uint64_t start, std::uint64_t length, std::uint64_t other,
              std::uint64_t otherLength) {
  return start < other + otherLength && other < start + length;
}

/// Where the byte count of the last strip or tile of a compressed classic TIFF is, when its
/// bytes are no value of another entry and no data of a strip or tile, so that changing it
/// changes nothing else the reader reads.
bool lastByteCount(const std::uint8_t* data, std::size_t size, bool& bigEndian,
                   std::size_t& position, std::size_t& width) {
  const std::vector<TiffEntry> entries = firstDirectory(data, size, bigEndian);
  const TiffEntry* compression = entryOf(entries, 259, 259);
  const TiffEntry* counts = entryOf(entries, 279, 325);
  const TiffEntry* offsets = entryOf(entries, 273, 324);
  if (compression == nullptr || !compression->inside || counts == nullptr || offsets == nullptr ||
      counts->count == 0 || counts->count != offsets->count || counts->width > 4 ||
      offsets->width > 4 ||
      readNumber(data + compression->values, compression->width, bigEndian) == 1) {
    return false;
  }
  const std::uint64_t countBytes = std::uint64_t{counts->count} * counts->width;
  const std::uint64_t offsetBytes = std::uint64_t{offsets->count} * offsets->width;
  if (counts->values > size || countBytes > size - counts->values || offsets->values > size ||
      offsetBytes > size - offsets->values) {
    return false;
  }
  width = counts->width;
  position = counts->values + (counts->count - 1) * width;
  for (const TiffEntry& entry : entries) {
    if (&entry == counts || entry.inside) continue;
    if (overlaps(position, width, entry.values, std::uint64_t{entry.count} * entry.width)) {
      return false;
    }
  }
  for (std::uint32_t i = 0; i < counts->count; ++i) {
    const std::uint32_t start =
        readNumber(data + offsets->values + i * offsets->width, offsets->width, bigEndian);
    const std::uint32_t length = readNumber(data + counts->values + i * width, width, bigEndian);
    if (overlaps(position, width, start, length)) return false;
  }
  return true;
}

/// The same for a compressed TIFF whose last strip or tile is cut in half by its byte count:
/// the file holds the bytes, but the strip says they are not its own.
void checkCutStrip(const std::uint8_t* data, std::size_t size,
                   const trel::raster::RasterImage& whole) {
  bool bigEndian = false;
  std::size_t position = 0;
  std::size_t width = 0;
  if (!lastByteCount(data, size, bigEndian, position, width)) return;
  std::vector<std::uint8_t> copy(data, data + size);
  const std::uint32_t bytes = readNumber(copy.data() + position, width, bigEndian);
  if (bytes < 2) return;
  writeNumber(copy.data() + position, width, bigEndian, bytes / 2);
  static const std::string path = scratchPath(".strip.tif");
  writeBytes(path, copy.data(), copy.size());
  trel::Ptr<trel::raster::RasterImage> cut(trel::raster::RasterImage::newInstance());
  try {
    cut->readFile(path);
  } catch (const trel::Exception&) {
    return;
  }
  fuzz::check(sameImage(*cut, whole), "the last strip or tile cut from " + std::to_string(bytes) +
                                          " to " + std::to_string(bytes / 2) +
                                          " bytes reads to another image: rows it does not hold");
}

/// A reader that makes up what a damaged file lacks (grey rows for a cut JPEG stream, the header
/// read as pixels) gives another image for a cut copy, or the same one without the bytes it
/// came from.
void checkCutCopies(const std::uint8_t* data, std::size_t size,
                    const trel::raster::RasterImage& whole) {
  if (isTextPnm(data, size)) return;
  static const std::string path = scratchPath(".cut");
  for (const std::size_t kept : {size - 1, size / 2}) {
    writeBytes(path, data, kept);
    trel::Ptr<trel::raster::RasterImage> cut(trel::raster::RasterImage::newInstance());
    try {
      cut->readFile(path);
    } catch (const trel::Exception&) {
      continue;
    }
    fuzz::check(sameImage(*cut, whole), "the file cut to " + std::to_string(kept) + " of " +
                                            std::to_string(size) +
                                            " bytes reads to another image: rows it does not hold");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  static const std::string input = scratchPath(".input");
  writeBytes(input, data, size);
  trel::Ptr<trel::raster::RasterImage> image(trel::raster::RasterImage::newInstance());
  try {
    image->readFile(input);
  } catch (const trel::Exception&) {
    return 0;
  }
  const trel::raster::RasterLayout& layout = image->pixelLayout();
  fuzz::check(image->hasPixelData(), "an image was read without pixels");
  fuzz::check(image->getWidth() == layout.width && image->getHeight() == layout.height &&
                  image->getDepth() == layout.depth,
              "the header does not match the pixels");
  fuzz::check(image->getPixelDataSize() == layout.byteCount(), "the pixel size is wrong");
  checkCutCopies(data, size, *image);
  checkCutStrip(data, size, *image);

  static const std::string tiff = scratchPath(".tif");
  image->writeFile(tiff);
  trel::Ptr<trel::raster::RasterImage> again(trel::raster::RasterImage::newInstance());
  again->readFile(tiff);
  fuzz::check(again->getPixelType() == image->getPixelType(), "the pixel type changed");
  fuzz::check(sameImage(*again, *image), "the pixels do not survive writing and reading");
  return 0;
}
