// PGM/PPM decoding and encoding. Every size a file announces is checked against the bytes that
// are actually there before anything is allocated.
#include "raster/io/PnmFile.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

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

/// Raised by a scanner over a file's first bytes that reaches their end: the caller reads the
/// whole file instead.
struct NeedMoreBytes {};

/// Walks the bytes of one file: header fields, text samples and binary samples. Over bytes that
/// are only the file's first part (`more`), a walk that reaches their end raises NeedMoreBytes,
/// so that nothing is read from a cut header.
class PnmScanner {
 public:
  PnmScanner(const std::string& path, const HostBytes& bytes, bool more = false)
      : m_path(path), m_data(bytes.data()), m_size(bytes.size()), m_more(more) {}

  [[noreturn]] void fail(const std::string& problem) const { throwReadError(m_path, problem); }

  char kind() const { return static_cast<char>(m_data[1]); }
  void skipMagic() { m_position = 2; }
  std::size_t position() const { return m_position; }
  std::size_t remaining() const { return m_size - m_position; }
  const unsigned char* here() const { return m_data + m_position; }

  /// A decimal number after blanks and '#' comments; `what` names it in errors.
  std::uint32_t readNumber(const char* what, std::uint32_t largest) {
    skipBlanksAndComments();
    if (atEnd()) fail(std::string("the file ends before the ") + what);
    if (!isDigit(m_data[m_position])) fail(std::string("the ") + what + " is not a number");
    std::uint32_t value = 0;
    while (!atEnd() && isDigit(m_data[m_position])) {
      value = value * 10 + static_cast<std::uint32_t>(m_data[m_position++] - '0');
      if (value > largest) {
        fail(std::string("the ") + what + " is larger than " + std::to_string(largest));
      }
    }
    if (!atEnd() && !isBlank(m_data[m_position]) && m_data[m_position] != '#') {
      fail(std::string("the ") + what + " is not a number");
    }
    return value;
  }

  /// The single blank that separates the header of a binary file from its pixels; a comment
  /// right after the maximum value ends with the line end that is that blank.
  void skipRasterSeparator() {
    if (!atEnd() && m_data[m_position] == '#') skipComment();
    if (atEnd() || !isBlank(m_data[m_position])) {
      fail("no white space between the header and the pixel data");
    }
    ++m_position;
  }

 private:
  bool atEnd() const {
    if (m_position < m_size) return false;
    if (m_more) throw NeedMoreBytes{};
    return true;
  }

  void skipBlanksAndComments() {
    while (!atEnd()) {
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
    while (!atEnd() && m_data[m_position] != '\n' && m_data[m_position] != '\r') ++m_position;
  }

  const std::string& m_path;
  const unsigned char* m_data;
  std::size_t m_size;
  bool m_more;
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

/// What the header announces: the picture without its samples, and how the file holds them.
struct PnmLayout {
  PixelBuffer picture;
  /// The bytes of the picture's samples.
  std::size_t bytes = 0;
  std::size_t count = 0;
  std::uint32_t maxValue = 0;
  bool binary = false;
  /// Where the samples of a binary file start.
  std::size_t firstSample = 0;

  /// The bytes one binary sample takes in the file.
  std::size_t fileSampleBytes() const { return maxValue > 255 ? 2 : 1; }
  /// True when the file's binary samples take as many bytes as the picture's, so that they can
  /// be read into the picture's storage and made its samples where they are.
  bool samplesKeepTheirSize() const {
    return 8 * fileSampleBytes() == static_cast<std::size_t>(picture.bitsPerSample);
  }
  SampleScale scale() const { return {maxValue, picture.bitsPerSample == 8 ? 255u : 65535u}; }
};

PnmLayout readLayout(const std::string& path, PnmScanner& scanner) {
  PnmLayout layout;
  const char kind = scanner.kind();
  scanner.skipMagic();
  const auto sideLimit = static_cast<std::uint32_t>(kMaxPictureSide);
  const std::uint32_t width = scanner.readNumber("width", sideLimit);
  const std::uint32_t height = scanner.readNumber("height", sideLimit);
  layout.maxValue = scanner.readNumber("maximum value", 65535);
  if (layout.maxValue == 0) scanner.fail("the maximum value is 0");
  PixelBuffer& picture = layout.picture;
  picture.channels = kind == '3' || kind == '6' ? 3 : 1;
  picture.bitsPerSample = picture.channels == 1 && layout.maxValue > 255 ? 16 : 8;
  layout.bytes = boundedPictureBytes(width, height, picture.channels, picture.bitsPerSample);
  if (layout.bytes == 0) throwSizeBeyondLimit(path, width, height);
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  layout.count = std::size_t{width} * height * static_cast<std::size_t>(picture.channels);
  layout.binary = kind == '5' || kind == '6';
  if (layout.binary) scanner.skipRasterSeparator();
  layout.firstSample = scanner.position();
  return layout;
}

/// Fails unless the `remaining` bytes of the file after the header can hold the samples;
/// checked before any allocation.
void requireRoomForSamples(const std::string& path, const PnmLayout& layout,
                           std::size_t remaining) {
  if (layout.binary) {
    const std::size_t width = layout.fileSampleBytes();
    if (remaining / width < layout.count) {
      throwReadError(path, "the pixel data is truncated: " + std::to_string(layout.count * width) +
                               " bytes expected, " + std::to_string(remaining) + " found");
    }
  } else if (remaining < 2 * layout.count - 1) {
    // Each text sample takes a digit and a separator, the last one at least its digit.
    throwReadError(path, "the pixel data is truncated: " + std::to_string(layout.count) +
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

/// No sample can exceed the largest value its width holds.
void requireSamplesWithinMaximum(const std::string& path, const PnmLayout& layout,
                                 const unsigned char* in) {
  const bool wide = layout.fileSampleBytes() == 2;
  if (layout.maxValue == (wide ? 65535u : 255u)) return;
  const std::uint32_t largest =
      wide ? largestBigEndian16(in, layout.count) : largestByte(in, layout.count);
  if (largest > layout.maxValue) throwReadError(path, "a sample is above the maximum value");
}

/// The file's binary samples, already in the picture's storage, made the picture's where they
/// are: kept, looked up in a table of 256 scaled values, or turned from the file's most
/// significant byte first to the machine's order.
void convertSamplesInPlace(const std::string& path, PnmLayout& layout) {
  PixelBuffer& picture = layout.picture;
  unsigned char* samples = picture.samples.data();
  requireSamplesWithinMaximum(path, layout, samples);
  const SampleScale scale = layout.scale();
  if (layout.fileSampleBytes() == 1) {
    if (layout.maxValue == 255) return;
    unsigned char scaled[256];
    for (std::uint32_t value = 0; value <= layout.maxValue; ++value) {
      scaled[value] = static_cast<unsigned char>(scale(value));
    }
    for (std::size_t i = 0; i < layout.count; ++i) samples[i] = scaled[samples[i]];
    return;
  }
  for (std::size_t i = 0; i < layout.count; ++i) {
    const std::uint32_t value = (std::uint32_t{samples[2 * i]} << 8) | samples[2 * i + 1];
    storeSample(picture, i, scale(value));
  }
}

/// Colour samples of two bytes in the file, scaled to one byte each.
void readWideColourSamples(const std::string& path, PnmLayout& layout, const unsigned char* in) {
  requireSamplesWithinMaximum(path, layout, in);
  const SampleScale scale = layout.scale();
  for (std::size_t i = 0; i < layout.count; ++i) {
    storeSample(layout.picture, i, scale((std::uint32_t{in[2 * i]} << 8) | in[2 * i + 1]));
  }
}

void readTextSamples(PnmScanner& scanner, PnmLayout& layout) {
  const SampleScale scale = layout.scale();
  for (std::size_t i = 0; i < layout.count; ++i) {
    storeSample(layout.picture, i, scale(scanner.readNumber("sample", layout.maxValue)));
  }
}

/// The layout when the file's first bytes hold the whole header; nothing when they end in it.
std::optional<PnmLayout> layoutInHead(const InputFile& file, const HostBytes& head) {
  PnmScanner scanner(file.path(), head, head.size() < file.size());
  try {
    return readLayout(file.path(), scanner);
  } catch (const NeedMoreBytes&) {
    return std::nullopt;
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
  PnmLayout layout = readLayout(path, scanner);
  requireRoomForSamples(path, layout, scanner.remaining());
  PixelBuffer& picture = layout.picture;
  picture.samples = HostBytes::uninitialized(layout.bytes);
  if (!layout.binary) {
    readTextSamples(scanner, layout);
  } else if (layout.samplesKeepTheirSize()) {
    std::memcpy(picture.samples.data(), scanner.here(), picture.samples.size());
    convertSamplesInPlace(path, layout);
  } else {
    readWideColourSamples(path, layout, scanner.here());
  }
  return std::move(picture);
}

// The samples are read from the file straight into the picture's storage, which saves a copy
// of the whole picture and the buffer of the file's bytes; the other forms decode the file's
// bytes.
PixelBuffer readPnmFile(const InputFile& file, const HostBytes& head) {
  std::optional<PnmLayout> layout = layoutInHead(file, head);
  if (!layout || !layout->binary || !layout->samplesKeepTheirSize()) {
    return decodePnm(file.path(), file.all());
  }
  requireRoomForSamples(file.path(), *layout, file.size() - layout->firstSample);
  PixelBuffer& picture = layout->picture;
  picture.samples = HostBytes::uninitialized(layout->bytes);
  file.read(layout->firstSample, picture.samples.data(), picture.samples.size());
  convertSamplesInPlace(file.path(), *layout);
  return std::move(picture);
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
