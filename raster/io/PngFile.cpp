// PNG reading and writing over the C codec, which reports libpng's errors without a longjmp
// ever crossing this file's frames.
#include "raster/io/PngFile.h"

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "raster/io/FileBytes.h"
#include "raster/io/FormatCapacity.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/PngCodec.h"
#include "raster/io/PngWriter.h"

#if TREL_RASTER_LIBDEFLATE
#include "raster/io/PngFastReader.h"
#endif

namespace trel::raster {

namespace {

// Turns PNG bytes into a PixelBuffer and a PixelBuffer into a PNG file. Reading tries the
// libdeflate reader first where the build has it, and an empty result sends the same bytes through
// the C decoder from the start. Writing checks the picture, then lets writePngStream push the
// stream through a small adapter into an OutputFile. Failures leave as exceptions that carry the
// path.
struct DecoderDestroyer {
  void operator()(ExamplePngDecoder* decoder) const { examplePngDecoderDestroy(decoder); }
};
using Decoder = std::unique_ptr<ExamplePngDecoder, DecoderDestroyer>;

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Keeps references only, so the path and the file must outlive it.
class FileTarget final : public PngWriteTarget {
 public:
  FileTarget(const std::string& path, OutputFile& file) : m_path(path), m_file(file) {}
  void write(const void* data, std::size_t size) const override { m_file.write(data, size); }
  [[noreturn]] void fail(const char* problem) const override { throwWriteError(m_path, problem); }

 private:
  const std::string& m_path;
  OutputFile& m_file;
};

[[noreturn]] void throwDecodeError(const std::string& path, const ExamplePngDecoder& decoder) {
  // The message is copied into a string before the throw unwinds the caller and destroys the
  // decoder.
  throwReadError(path, std::string("broken PNG data: ") + examplePngDecoderMessage(&decoder));
}

}  // namespace

bool hasPngSignature(const HostBytes& bytes) {
  // The length test comes first, so a 7-byte input gives false without memcmp reading past its
  // end.
  return bytes.size() >= sizeof kSignature &&
         std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

PixelBuffer decodePng(const std::string& path, const HostBytes& bytes) {
#if TREL_RASTER_LIBDEFLATE
  if (std::optional<PixelBuffer> picture = readCommonPng(bytes)) return std::move(*picture);
#endif
  return decodePngWithLibpng(path, bytes);
}

PixelBuffer decodePngWithLibpng(const std::string& path, const HostBytes& bytes) {
  Decoder decoder(examplePngDecoderCreate(bytes.data(), bytes.size()));
  if (!decoder) throwReadError(path, "out of memory");
  ExamplePngPicture shape{};
  const int status = examplePngDecoderReadHeader(decoder.get(), kMaxPictureSide, &shape);
  // Tested ahead of the general failure so that the error can name the sides, which the decoder
  // reports through shape.
  if (status == EXAMPLE_PNG_TOO_LARGE) throwSizeBeyondLimit(path, shape.width, shape.height);
  if (status != 0) throwDecodeError(path, *decoder);
  const std::size_t size =
      boundedPictureBytes(shape.width, shape.height, shape.channels, shape.bitsPerSample);
  if (size == 0) throwSizeBeyondLimit(path, shape.width, shape.height);
  PixelBuffer picture;
  picture.width = static_cast<int>(shape.width);
  picture.height = static_cast<int>(shape.height);
  picture.channels = shape.channels;
  picture.bitsPerSample = shape.bitsPerSample;
  // The samples start with indeterminate values; if decoding fails midway, the throw discards the
  // picture, so no caller sees a partly filled one.
  picture.samples = HostBytes::uninitialized(size);
  if (examplePngDecoderReadPixels(decoder.get(), picture.samples.data()) != 0) {
    throwDecodeError(path, *decoder);
  }
  return picture;
}

void writePng(const std::string& path, const PixelBuffer& picture, unsigned threads) {
  // Both checks run before the OutputFile is constructed, so a refused picture never gets as far
  // as opening the path.
  if (!pngHolds(picture)) {
    throwWriteError(path, "PNG holds grey of 8 or 16 bits, or RGB or RGBA of 8 bits");
  }
  const std::size_t size = boundedPictureBytes(static_cast<std::uint64_t>(picture.width),
                                               static_cast<std::uint64_t>(picture.height),
                                               picture.channels, picture.bitsPerSample);
  // The writer gets a bare pointer and finds rows by y * rowBytes, so storage shorter than the
  // shape would be read past its end.
  if (size == 0 || picture.samples.size() != size) {
    throwWriteError(path, "the picture's size does not match its pixel storage");
  }
  PngPicture shape;
  shape.width = static_cast<std::size_t>(picture.width);
  shape.height = static_cast<std::size_t>(picture.height);
  shape.channels = picture.channels;
  shape.bitsPerSample = picture.bitsPerSample;
  shape.rowBytes = picture.rowBytes();
  shape.pixels = picture.samples.data();
  OutputFile file(path);
  // The temporary target lives until this call returns, and the helper threads are joined by then.
  writePngStream(shape, threads, FileTarget(path, file));
  // Reached only once the whole stream is written; an exception skips it.
  file.close();
}

}  // namespace trel::raster
