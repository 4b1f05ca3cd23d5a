// JPEG decoding over the TurboJPEG interface, which reports errors by status, and the checks of
// a picture before the JPEG writer encodes it: no longjmp crosses these frames.
#include "raster/io/JpegFile.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>

// After <cstdio>, which it needs; only for the encoder's largest side.
#include <jpeglib.h>

#include "raster/io/FileBytes.h"
#include "raster/io/FormatCapacity.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/JpegLayout.h"
#include "raster/io/JpegWriter.h"

namespace trel::raster {

namespace {

struct HandleDestroyer {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDestroyer>;

[[noreturn]] void throwBroken(const std::string& path, const Handle& handle) {
  throwReadError(path, std::string("broken JPEG data: ") + tjGetErrorStr2(handle.get()));
}

/// Each scan is decoded over the whole picture, so a file of many scans takes time in
/// proportion to their number, not to its size. A progressive JPEG has about 10.
constexpr std::size_t kMaxJpegScans = 100;

/// A file of several scans costs a pass over the whole picture for each, and keeps the
/// coefficients of the whole picture: both are bounded before anything is decoded.
void requireBoundedScans(const std::string& path, const HostBytes& bytes) {
  const JpegLayout layout = readJpegLayout(bytes.data(), bytes.size());
  if (layout.scans > kMaxJpegScans) {
    throwReadError(path, "the JPEG file holds " + std::to_string(layout.scans) +
                             " scans; this reader decodes at most " +
                             std::to_string(kMaxJpegScans) + " (a progressive JPEG has about 10)");
  }
  const std::uint64_t coefficients = layout.coefficientBytes();
  if (coefficients > kMaxPictureBytes) {
    throwBufferBeyondLimit(path,
                           "the coefficients of a " + std::to_string(layout.width) + " x " +
                               std::to_string(layout.height) + " JPEG of " +
                               std::to_string(layout.scans) + " scans",
                           coefficients);
  }
}

}  // namespace

PixelBuffer decodeJpeg(const std::string& path, const HostBytes& bytes) {
  const Handle handle(tjInitDecompress());
  if (!handle) throwReadError(path, "out of memory");
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourSpace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &width, &height, &subsampling,
                          &colourSpace) != 0) {
    throwBroken(path, handle);
  }
  // A file that ends before its frame header reads as tables only, without a size.
  if (width <= 0 || height <= 0) {
    throwReadError(path, "broken JPEG data: the file ends before the size of its picture");
  }
  if (colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK) {
    throwReadError(path, "CMYK JPEG is not read; convert it to RGB first");
  }
  PixelBuffer picture;
  picture.width = width;
  picture.height = height;
  picture.channels = colourSpace == TJCS_GRAY ? 1 : 3;
  const std::size_t size = boundedPictureBytes(
      static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), picture.channels, 8);
  if (size == 0)
    throwSizeBeyondLimit(path, static_cast<std::uint64_t>(width),
                         static_cast<std::uint64_t>(height));
  requireBoundedScans(path, bytes);
  picture.samples = HostBytes::uninitialized(size);
  // The decoder's own scan limit stays on behind ours.
  if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), picture.samples.data(), width, 0,
                    height, picture.channels == 1 ? TJPF_GRAY : TJPF_RGB,
                    TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    throwBroken(path, handle);
  }
  return picture;
}

void writeJpeg(const std::string& path, const PixelBuffer& picture, int quality, unsigned threads) {
  if (!jpegHolds(picture)) throwWriteError(path, "JPEG holds grey or RGB of 8 bits, one page");
  if (picture.width > JPEG_MAX_DIMENSION || picture.height > JPEG_MAX_DIMENSION) {
    throwWriteError(path, "JPEG holds at most " + std::to_string(JPEG_MAX_DIMENSION) +
                              " pixels a side, this picture is " + std::to_string(picture.width) +
                              " x " + std::to_string(picture.height) + "; write it as PNG or TIFF");
  }
  if (quality < 1 || quality > 100) {
    throwWriteError(path,
                    "the JPEG quality " + std::to_string(quality) + " is not between 1 and 100");
  }
  const std::size_t size =
      boundedPictureBytes(static_cast<std::uint64_t>(picture.width),
                          static_cast<std::uint64_t>(picture.height), picture.channels, 8);
  if (size == 0 || picture.samples.size() != size) {
    throwWriteError(path, "the picture's size does not match its pixel storage");
  }
  OutputFile file(path);
  const TrelJpegPicture source{static_cast<std::uint32_t>(picture.width),
                               static_cast<std::uint32_t>(picture.height), picture.channels,
                               picture.samples.data()};
  writeJpegFile(file, source, quality, threads);
  file.close();
}

}  // namespace trel::raster
