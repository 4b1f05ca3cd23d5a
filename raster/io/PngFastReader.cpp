// The rows inflated into a scratch block, then unfiltered and converted into the picture a row
// at a time, the scratch given back behind them.
#include "raster/io/PngFastReader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "raster/io/PngLayout.h"
#include "raster/io/PngScratch.h"
#include "raster/io/PngUnfilter.h"

namespace trel::raster {

namespace {

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

bool isLittleEndian() {
  const std::uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

/// What libpng makes of the file's kind: grey stays grey (16 bits in the machine's order),
/// grey with alpha becomes RGBA, colour of 16 bits is narrowed to 8.
PixelBuffer pictureOf(const PngLayout& layout) {
  PixelBuffer picture;
  picture.width = static_cast<int>(layout.width);
  picture.height = static_cast<int>(layout.height);
  picture.channels = layout.fileChannels == 2 ? 4 : layout.fileChannels;
  picture.bitsPerSample = layout.fileChannels == 1 ? layout.bitDepth : 8;
  return picture;
}

/// libpng's narrowing of 16 bits to 8 (png_set_scale_16): V * 255 / 65535, rounded.
inline unsigned char scaled(const unsigned char* sample) {
  const unsigned value = (unsigned{sample[0]} << 8) | sample[1];
  return static_cast<unsigned char>((value * 255u + 32895u) >> 16);
}

/// One unfiltered row of the file into a row of the picture.
void convertRow(const PngLayout& layout, const unsigned char* in, unsigned char* out) {
  const std::size_t width = layout.width;
  const std::size_t sampleBytes = static_cast<std::size_t>(layout.bitDepth / 8);
  if (layout.fileChannels == 2) {
    for (std::size_t x = 0; x < width; ++x, in += 2 * sampleBytes, out += 4) {
      const unsigned char grey = sampleBytes == 1 ? in[0] : scaled(in);
      out[0] = out[1] = out[2] = grey;
      out[3] = sampleBytes == 1 ? in[1] : scaled(in + 2);
    }
  } else if (layout.fileChannels == 1) {
    // 16-bit grey, most significant byte first in the file.
    for (std::size_t x = 0; x < width; ++x, in += 2, out += 2) {
      out[0] = in[1];
      out[1] = in[0];
    }
  } else {
    const std::size_t samples = width * static_cast<std::size_t>(layout.fileChannels);
    for (std::size_t i = 0; i < samples; ++i, in += 2) out[i] = scaled(in);
  }
}

std::size_t imageDataBytes(const PngLayout& layout) {
  std::size_t total = 0;
  for (const PngSpan& span : layout.imageData) total += span.size;
  return total;
}

/// The rows inflated from the start of the scratch; image data in several IDAT chunks is joined
/// into its end, so that no separate copy of the stream is held next to the file and the rows.
/// The rows may overtake the stream only where it takes more room than what it inflates to, by
/// more than the margin; then the stream read is not the file's, its check fails and libpng
/// reads the file.
struct ScratchLayout {
  std::size_t rowBytes = 0;  // the inflated rows, each after its filter type
  std::size_t size = 0;
  bool joined = false;
};

ScratchLayout scratchLayout(const PngLayout& layout, std::size_t rawBytes) {
  ScratchLayout scratch{rawBytes, rawBytes, layout.imageData.size() > 1};
  if (scratch.joined) {
    const std::size_t compressed = imageDataBytes(layout);
    // Stored blocks take 5 bytes more per 64 KB than they hold; libdeflate writes up to a few
    // hundred bytes ahead of the row it inflates.
    const std::size_t margin = compressed / 64 + (std::size_t{64} << 10);
    scratch.size = std::max(rawBytes, compressed) + margin;
  }
  return scratch;
}

PngSpan imageDataIn(const PngLayout& layout, const ScratchLayout& scratch, PngScratch& memory) {
  if (!scratch.joined) return layout.imageData.front();
  const std::size_t compressed = imageDataBytes(layout);
  unsigned char* const start = memory.data() + scratch.size - compressed;
  unsigned char* at = start;
  for (const PngSpan& span : layout.imageData) {
    if (span.size != 0) std::memcpy(at, span.data, span.size);
    at += span.size;
  }
  return {start, compressed};
}

/// libpng takes the window from the zlib header and refuses distances beyond it; libdeflate
/// allows 32 KB always. The two agree for the full window and for one that holds all the data
/// (encoders declare a smaller window for little data), since no distance reaches before the
/// data's start.
bool windowAgrees(const PngSpan& stream, std::size_t rawBytes) {
  if (stream.size < 2 || (stream.data[0] & 0x0F) != 8) return false;
  const unsigned windowBits = (stream.data[0] >> 4) + 8u;
  return windowBits == 15 || (windowBits < 15 && rawBytes <= std::size_t{1} << windowBits);
}

/// Inflates the whole stream into the scratch's rows, which it must fill exactly.
bool inflateImageData(const PngLayout& layout, const ScratchLayout& scratch, PngScratch& raw) {
  const PngSpan stream = imageDataIn(layout, scratch, raw);
  if (!windowAgrees(stream, scratch.rowBytes)) return false;
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return false;
  std::size_t consumed = 0;
  const libdeflate_result result =
      libdeflate_zlib_decompress_ex(decompressor.get(), stream.data, stream.size, raw.data(),
                                    scratch.rowBytes, &consumed, nullptr);
  raw.releaseFrom(scratch.rowBytes);
  // Bytes after the stream are refused by libpng ("Extra compressed data").
  return result == LIBDEFLATE_SUCCESS && consumed == stream.size;
}

/// Unfilters every row of `raw` into the picture. Rows the picture holds as the file does are
/// unfiltered straight into it; the others in place, then converted.
bool unfilterRows(const PngLayout& layout, PngScratch& raw, unsigned char* pixels,
                  std::size_t pictureRowBytes) {
  const std::size_t rowBytes = layout.rowBytes();
  const std::size_t bpp = layout.bytesPerPixel();
  const bool asFiled = layout.fileChannels != 2 && layout.bitDepth == 8;
  const bool direct = asFiled || (layout.fileChannels == 1 && !isLittleEndian());
  const unsigned char* prior = nullptr;
  for (std::size_t y = 0; y < layout.height; ++y) {
    unsigned char* filtered = raw.data() + y * (rowBytes + 1);
    unsigned char* out = pixels + y * pictureRowBytes;
    unsigned char* unfiltered = direct ? out : filtered + 1;
    if (!unfilterPngRow(filtered[0], bpp, filtered + 1, prior, unfiltered, rowBytes)) return false;
    if (!direct) convertRow(layout, unfiltered, out);
    prior = unfiltered;
    // The row above this one is needed no more, unless it is the prior row in the scratch.
    raw.releaseBefore(direct ? (y + 1) * (rowBytes + 1) : y * (rowBytes + 1));
  }
  return true;
}

}  // namespace

std::optional<PixelBuffer> readCommonPng(const HostBytes& bytes) {
  const std::optional<PngLayout> layout = commonPngLayout(bytes);
  if (!layout) return std::nullopt;
  PixelBuffer picture = pictureOf(*layout);
  const std::size_t size =
      boundedPictureBytes(layout->width, layout->height, picture.channels, picture.bitsPerSample);
  const std::size_t rawBytes = std::size_t{layout->height} * (layout->rowBytes() + 1);
  if (size == 0 || rawBytes > kMaxPictureBytes) return std::nullopt;
  // Allocated first, as libpng's path does, so that a picture beyond the memory left fails alike.
  picture.samples = HostBytes::uninitialized(size);
  adviseHugePages(picture.samples.data(), size);
  const ScratchLayout scratch = scratchLayout(*layout, rawBytes);
  PngScratch raw(scratch.size);
  if (raw.isEmpty() || !inflateImageData(*layout, scratch, raw) ||
      !unfilterRows(*layout, raw, picture.samples.data(), picture.rowBytes())) {
    return std::nullopt;
  }
  return picture;
}

}  // namespace trel::raster
