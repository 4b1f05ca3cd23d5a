// PGM/PPM decoding and encoding. Every size a file announces is checked against the bytes that
// are actually there before anything is allocated.
#include "raster/io/PnmFile.h"

#include <cstdint>
#include <cstring>

#include "raster/io/FileBytes.h"
#include "raster/io/FormatCapacity.h"
#include "raster/io/ImageFileError.h"

namespace trel::raster {

namespace {

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

/// Walks the bytes of one file: header fields, text samples and binary samples.
class PnmScanner {
 public:
  PnmScanner(const std::string& path, const HostBytes& bytes)
      : m_path(path), m_data(bytes.data()), m_size(bytes.size()) {}

  [[noreturn]] void fail(const std::string& problem) const { throwReadError(m_path, problem); }

  char kind() const { return static_cast<char>(m_data[1]); }
  void skipMagic() { m_position = 2; }
  std::size_t remaining() const { return m_size - m_position; }
  const unsigned char* here() const { return m_data + m_position; }

  /// A decimal number after blanks and '#' comments; `what` names it in errors.
  std::uint32_t readNumber(const char* what, std::uint32_t largest) {
    skipBlanksAndComments();
    if (m_position == m_size) fail(std::string("the file ends before the ") + what);
    if (!isDigit(m_data[m_position])) fail(std::string("the ") + what + " is not a number");
    std::uint32_t value = 0;
    while (m_position < m_size && isDigit(m_data[m_position])) {
      value = value * 10 + static_cast<std::uint32_t>(m_data[m_position++] - '0');
      if (value > largest) {
        fail(std::string("the ") + what + " is larger than " + std::to_string(largest));
      }
    }
    if (m_position < m_size && !isBlank(m_data[m_position]) && m_data[m_position] != '#') {
      fail(std::string("the ") + what + " is not a number");
    }
    return value;
  }

  /// The single blank that separates the header of a binary file from its pixels; a comment
  /// right after the maximum value ends with the line end that is that blank.
  void skipRasterSeparator() {
    if (m_position < m_size && m_data[m_position] == '#') skipComment();
    if (m_position == m_size || !isBlank(m_data[m_position])) {
      fail("no white space between the header and the pixel data");
    }
    ++m_position;
  }

 private:
  void skipBlanksAndComments() {
    while (m_position < m_size) {
      if (isBlank(m_data[m_position])) {
        ++m_position;
      } else if (m_data[m_position] == '#') {
        skipComment();
      } else {
        return;
      }
    }
  }

  /// From '#' up to the line end, which is left in place.
  void skipComment() {
    while (m_position < m_size && m_data[m_position] != '\n' && m_data[m_position] != '\r') {
      ++m_position;
    }
  }

  const std::string& m_path;
  const unsigned char* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

/// Rescales samples from 0..maxValue to 0..fullValue, rounding to nearest.
class SampleScale {
 public:
  SampleScale(std::uint32_t maxValue, std::uint32_t fullValue)
      : m_max(maxValue), m_full(fullValue) {}
  std::uint32_t operator()(std::uint32_t value) const {
    return m_max == m_full ? value : (value * m_full + m_max / 2) / m_max;
  }

 private:
  std::uint32_t m_max;
  std::uint32_t m_full;
};

void storeSample(PixelBuffer& picture, std::size_t index, std::uint32_t value) {
  if (picture.bitsPerSample == 8) {
    picture.samples.data()[index] = static_cast<unsigned char>(value);
  } else {
    const auto sample = static_cast<std::uint16_t>(value);
    std::memcpy(picture.samples.data() + 2 * index, &sample, 2);
  }
}

std::size_t bytesPerSample(std::uint32_t maxValue) {
  return maxValue > 255 ? 2 : 1;
}

/// Fails unless the rest of the file can hold `count` samples; checked before any allocation.
void requireRoomForSamples(const PnmScanner& scanner, bool binary, std::size_t count,
                           std::uint32_t maxValue) {
  if (binary) {
    const std::size_t width = bytesPerSample(maxValue);
    if (scanner.remaining() / width < count) {
      scanner.fail("the pixel data is truncated: " + std::to_string(count * width) +
                   " bytes expected, " + std::to_string(scanner.remaining()) + " found");
    }
  } else if (scanner.remaining() < 2 * count - 1) {
    // Each text sample takes a digit and a separator, the last one at least its digit.
    scanner.fail("the pixel data is truncated: " + std::to_string(count) +
                 " samples announced, room for fewer");
  }
}

/// The largest of `count` samples; a loop the compiler vectorises, so that the check against the
/// maximum value costs a pass at memory speed instead of a branch per sample.
std::uint32_t largestByte(const unsigned char* in, std::size_t count) {
  unsigned char largest = 0;
  for (std::size_t i = 0; i < count; ++i) largest = in[i] > largest ? in[i] : largest;
  return largest;
}

std::uint32_t largestBigEndian16(const unsigned char* in, std::size_t count) {
  std::uint32_t largest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t value = (std::uint32_t{in[2 * i]} << 8) | in[2 * i + 1];
    largest = value > largest ? value : largest;
  }
  return largest;
}

void readBinarySamples(const PnmScanner& scanner, PixelBuffer& picture, std::size_t count,
                       std::uint32_t maxValue, const SampleScale& scale) {
  const bool wide = bytesPerSample(maxValue) == 2;
  const unsigned char* in = scanner.here();
  // No sample can exceed the largest value its width holds.
  if (maxValue != (wide ? 65535u : 255u)) {
    const std::uint32_t largest = wide ? largestBigEndian16(in, count) : largestByte(in, count);
    if (largest > maxValue) scanner.fail("a sample is above the maximum value");
  }
  unsigned char* out = picture.samples.data();
  if (!wide) {
    // 8-bit samples become 8-bit samples: copied as they are, or through a table of the 256
    // scaled values.
    if (maxValue == 255) {
      std::memcpy(out, in, count);
      return;
    }
    unsigned char scaled[256];
    for (std::uint32_t value = 0; value <= maxValue; ++value) {
      scaled[value] = static_cast<unsigned char>(scale(value));
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = scaled[in[i]];
    return;
  }
  if (picture.bitsPerSample == 16 && maxValue == 65535) {
    // The file's most significant byte first, ours in the machine's order.
    for (std::size_t i = 0; i < count; ++i) {
      const auto sample = static_cast<std::uint16_t>((in[2 * i] << 8) | in[2 * i + 1]);
      std::memcpy(out + 2 * i, &sample, 2);
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    storeSample(picture, i, scale((std::uint32_t{in[2 * i]} << 8) | in[2 * i + 1]));
  }
}

void readTextSamples(PnmScanner& scanner, PixelBuffer& picture, std::size_t count,
                     std::uint32_t maxValue, const SampleScale& scale) {
  for (std::size_t i = 0; i < count; ++i) {
    storeSample(picture, i, scale(scanner.readNumber("sample", maxValue)));
  }
}

}  // namespace

bool hasPnmSignature(const HostBytes& bytes) {
  if (bytes.size() < 2 || bytes.data()[0] != 'P') return false;
  const unsigned char kind = bytes.data()[1];
  return kind == '2' || kind == '3' || kind == '5' || kind == '6';
}

PixelBuffer decodePnm(const std::string& path, const HostBytes& bytes) {
  if (!hasPnmSignature(bytes)) throwReadError(path, "not a P2, P3, P5 or P6 file");
  PnmScanner scanner(path, bytes);
  const char kind = scanner.kind();
  scanner.skipMagic();
  const auto sideLimit = static_cast<std::uint32_t>(kMaxPictureSide);
  const std::uint32_t width = scanner.readNumber("width", sideLimit);
  const std::uint32_t height = scanner.readNumber("height", sideLimit);
  const std::uint32_t maxValue = scanner.readNumber("maximum value", 65535);
  if (maxValue == 0) scanner.fail("the maximum value is 0");

  PixelBuffer picture;
  picture.channels = kind == '3' || kind == '6' ? 3 : 1;
  picture.bitsPerSample = picture.channels == 1 && maxValue > 255 ? 16 : 8;
  const std::size_t size =
      boundedPictureBytes(width, height, picture.channels, picture.bitsPerSample);
  if (size == 0) throwSizeBeyondLimit(path, width, height);
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  const std::size_t count =
      std::size_t{width} * height * static_cast<std::size_t>(picture.channels);
  const SampleScale scale(maxValue, picture.bitsPerSample == 8 ? 255 : 65535);
  const bool binary = kind == '5' || kind == '6';
  if (binary) scanner.skipRasterSeparator();
  requireRoomForSamples(scanner, binary, count, maxValue);
  picture.samples = HostBytes::uninitialized(size);
  if (binary) {
    readBinarySamples(scanner, picture, count, maxValue, scale);
  } else {
    readTextSamples(scanner, picture, count, maxValue, scale);
  }
  return picture;
}

void writePnm(const std::string& path, const PixelBuffer& picture) {
  if (!pnmHolds(picture)) {
    throwWriteError(path,
                    "PGM and PPM hold grey of 8 or 16 bits or RGB of 8 bits; write other "
                    "pictures as PNG");
  }
  const bool grey = picture.channels == 1;
  const std::size_t size = boundedPictureBytes(static_cast<std::uint64_t>(picture.width),
                                               static_cast<std::uint64_t>(picture.height),
                                               picture.channels, picture.bitsPerSample);
  if (size == 0 || picture.samples.size() != size) {
    throwWriteError(path, "the picture's size does not match its pixel storage");
  }
  const std::string header = std::string(grey ? "P5\n" : "P6\n") + std::to_string(picture.width) +
                             " " + std::to_string(picture.height) + "\n" +
                             (picture.bitsPerSample == 16 ? "65535\n" : "255\n");
  OutputFile file(path);
  file.write(header.data(), header.size());
  if (picture.bitsPerSample == 8) {
    file.write(picture.samples.data(), picture.samples.size());
  } else {
    // PGM keeps 16-bit samples most significant byte first.
    HostBytes bigEndian = HostBytes::uninitialized(picture.samples.size());
    for (std::size_t i = 0; i < size / 2; ++i) {
      std::uint16_t sample;
      std::memcpy(&sample, picture.samples.data() + 2 * i, 2);
      bigEndian.data()[2 * i] = static_cast<unsigned char>(sample >> 8);
      bigEndian.data()[2 * i + 1] = static_cast<unsigned char>(sample & 0xFF);
    }
    file.write(bigEndian.data(), bigEndian.size());
  }
  file.close();
}

}  // namespace trel::raster
