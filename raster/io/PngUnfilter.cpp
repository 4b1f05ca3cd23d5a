// The filters, each a loop the compiler unrolls for the pixel size: Up vectorises, the others
// carry a dependency from pixel to pixel along the row.
#include "raster/io/PngUnfilter.h"

#include <cstdlib>
#include <cstring>

namespace trel::raster {

namespace {

enum Filter : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

/// The first row's filters see a row of zeros above.
void unfilterFirstRow(unsigned char filter, std::size_t bpp, const unsigned char* in,
                      unsigned char* out, std::size_t size) {
  if (filter == kNone || filter == kUp) {
    if (in != out) std::memcpy(out, in, size);
    return;
  }
  // Sub, and Average and Paeth that reduce to Sub (Average to half the byte to the left).
  for (std::size_t i = 0; i < size && i < bpp; ++i) out[i] = in[i];
  for (std::size_t i = bpp; i < size; ++i) {
    const unsigned left = out[i - bpp];
    const unsigned predicted = filter == kAverage ? left >> 1 : left;
    out[i] = static_cast<unsigned char>(in[i] + predicted);
  }
}

template <std::size_t kBpp>
void sub(const unsigned char* in, unsigned char* out, std::size_t size) {
  for (std::size_t i = 0; i < size && i < kBpp; ++i) out[i] = in[i];
  for (std::size_t i = kBpp; i < size; ++i) {
    out[i] = static_cast<unsigned char>(in[i] + out[i - kBpp]);
  }
}

void up(const unsigned char* in, const unsigned char* prior, unsigned char* out, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(in[i] + prior[i]);
}

template <std::size_t kBpp>
void average(const unsigned char* in, const unsigned char* prior, unsigned char* out,
             std::size_t size) {
  for (std::size_t i = 0; i < size && i < kBpp; ++i) {
    out[i] = static_cast<unsigned char>(in[i] + (prior[i] >> 1));
  }
  for (std::size_t i = kBpp; i < size; ++i) {
    const unsigned sum = unsigned{out[i - kBpp]} + unsigned{prior[i]};
    out[i] = static_cast<unsigned char>(in[i] + (sum >> 1));
  }
}

/// The neighbour (left, above or upper left) nearest to left + above - upper left; ties go in
/// that order.
inline unsigned paethPredictor(int left, int above, int upperLeft) {
  const int pa = std::abs(above - upperLeft);
  const int pb = std::abs(left - upperLeft);
  const int pc = std::abs(left + above - 2 * upperLeft);
  if (pa <= pb && pa <= pc) return static_cast<unsigned>(left);
  return static_cast<unsigned>(pb <= pc ? above : upperLeft);
}

template <std::size_t kBpp>
void paeth(const unsigned char* in, const unsigned char* prior, unsigned char* out,
           std::size_t size) {
  // Left of the first pixel are zeros, so the predictor is the byte above.
  for (std::size_t i = 0; i < size && i < kBpp; ++i) {
    out[i] = static_cast<unsigned char>(in[i] + prior[i]);
  }
  for (std::size_t i = kBpp; i < size; ++i) {
    const unsigned predicted = paethPredictor(out[i - kBpp], prior[i], prior[i - kBpp]);
    out[i] = static_cast<unsigned char>(in[i] + predicted);
  }
}

template <std::size_t kBpp>
void unfilterBelow(unsigned char filter, const unsigned char* in, const unsigned char* prior,
                   unsigned char* out, std::size_t size) {
  switch (filter) {
    case kNone:
      if (in != out) std::memcpy(out, in, size);
      return;
    case kSub:
      sub<kBpp>(in, out, size);
      return;
    case kUp:
      up(in, prior, out, size);
      return;
    case kAverage:
      average<kBpp>(in, prior, out, size);
      return;
    default:
      paeth<kBpp>(in, prior, out, size);
      return;
  }
}

}  // namespace

bool unfilterPngRow(unsigned char filter, std::size_t bytesPerPixel, const unsigned char* in,
                    const unsigned char* prior, unsigned char* out, std::size_t size) {
  if (filter > kPaeth || bytesPerPixel == 0 || bytesPerPixel > 8) return false;
  if (prior == nullptr) {
    unfilterFirstRow(filter, bytesPerPixel, in, out, size);
    return true;
  }
  switch (bytesPerPixel) {
    case 1:
      unfilterBelow<1>(filter, in, prior, out, size);
      break;
    case 2:
      unfilterBelow<2>(filter, in, prior, out, size);
      break;
    case 3:
      unfilterBelow<3>(filter, in, prior, out, size);
      break;
    case 4:
      unfilterBelow<4>(filter, in, prior, out, size);
      break;
    case 6:
      unfilterBelow<6>(filter, in, prior, out, size);
      break;
    case 8:
      unfilterBelow<8>(filter, in, prior, out, size);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace trel::raster
