// The reader of the common PNG kinds against libpng: every file it reads gives libpng's pixels,
// and every file it leaves to libpng (other kinds, damage of every sort) gets libpng's answer.
#include "raster/io/PngFastReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Exception.h"
#include "raster/io/PngFile.h"
#include "tests/raster/Pictures.h"
#include "tests/raster/PngBytes.h"

namespace trel::test {
namespace {

// Builds PNG files in memory and reads them through libpng, whose answer is the reference, through
// decodePng, and through readCommonPng, which returns nothing for a file it leaves alone.
// expectReadAsLibpngDoes compares the results and tells whether the fast reader took the file, so
// the tests also catch a file that goes the other way than intended. Errors are turned into text,
// so that refusals compare like pictures. For the image data, someRows makes the pixels,
// filteredRows filters them, zlibStream compresses them and fileOf wraps the result in chunks.
raster::HostBytes hostBytes(const std::string& file) {
  raster::HostBytes bytes = raster::HostBytes::uninitialized(file.size());
  // Skipped for an empty file, since memcpy requires valid pointers even for a length of zero.
  if (!file.empty()) std::memcpy(bytes.data(), file.data(), file.size());
  return bytes;
}

/// A read's result: the picture, or the error's text.
struct Outcome {
  // Set together with an empty error, or left empty beside the error's text, so one == covers
  // reads that succeed and reads that fail.
  std::optional<PictureContent> picture;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

template <class Read>
Outcome outcomeOf(Read read) {
  // Anything thrown that is not an Exception passes through to the test framework instead of
  // becoming an outcome.
  try {
    return {contentOf(read()), ""};
  } catch (const Exception& e) {
    return {std::nullopt, e.what()};
  }
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
  if (outcome.picture) {
    PrintTo(*outcome.picture, out);
  } else {
    *out << "refused: " << outcome.error;
  }
}

/// Reads the file both ways; false when the fast reader left it to libpng.
bool expectReadAsLibpngDoes(const std::string& file) {
  const raster::HostBytes bytes = hostBytes(file);
  // The same name goes to both decoders, so that an error text that quotes it can still compare
  // equal.
  const Outcome libpng = outcomeOf([&] { return raster::decodePngWithLibpng("f.png", bytes); });
  // decodePng must agree with libpng whichever way the file goes, so this comparison also covers
  // the refusals, message included.
  EXPECT_EQ(outcomeOf([&] { return raster::decodePng("f.png", bytes); }), libpng);
  const std::optional<raster::PixelBuffer> fast = raster::readCommonPng(bytes);
  // An empty result is no failure here: the caller knows which files the fast reader should take
  // and asserts on the returned value.
  if (fast) {
    EXPECT_EQ((Outcome{contentOf(*fast), ""}), libpng);
  }
  return fast.has_value();
}

unsigned paeth(int left, int above, int upperLeft) {
  // Each distance is that of a neighbour from left + above - upperLeft, with the common terms
  // cancelled. For left 10, above 20 and upperLeft 12 the estimate is 18 and the distances are 8,
  // 2 and 6, so above is chosen. Ties go to left first and then to above, the order PNG
  // prescribes; another order would make decoders rebuild other bytes.
  const int pa = std::abs(above - upperLeft);
  const int pb = std::abs(left - upperLeft);
  const int pc = std::abs(left + above - 2 * upperLeft);
  return static_cast<unsigned>(pa <= pb && pa <= pc ? left : pb <= pc ? above : upperLeft);
}

/// The rows filtered as an encoder does, row y with filters[y % size], each after its type.
std::string filteredRows(const std::vector<std::string>& rows, std::size_t bpp,
                         const std::vector<int>& filters) {
  std::string out;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const int filter = filters[y % filters.size()];
    out.push_back(static_cast<char>(filter));
    for (std::size_t i = 0; i < rows[y].size(); ++i) {
      // The flag is tested before the rows are indexed, because i - bpp and y - 1 wrap around in
      // the first pixel and the first row. Neighbours outside the picture count as 0.
      const auto at = [&](std::size_t row, std::size_t x, bool inside) -> int {
        return inside ? static_cast<unsigned char>(rows[row][x]) : 0;
      };
      const int left = at(y, i - bpp, i >= bpp);
      const int above = at(y - 1, i, y > 0);
      const int upperLeft = at(y - 1, i - bpp, y > 0 && i >= bpp);
      // Indexed by the filter type, which must therefore be 0 to 4. The neighbours are taken from
      // the unfiltered rows, which is what a decoder has rebuilt by then. The average is formed in
      // int, so the sum keeps its ninth bit: 200 and 101 give 150.
      const int predicted[] = {0, left, above, (left + above) / 2,
                               static_cast<int>(paeth(left, above, upperLeft))};
      // The cast keeps the difference modulo 256, so a byte of 3 with a prediction of 5 is stored
      // as 254 and the decoder's addition wraps back to 3.
      out.push_back(static_cast<char>(static_cast<unsigned char>(rows[y][i]) - predicted[filter]));
    }
  }
  return out;
}

// Makes a whole zlib stream, header and Adler-32 included. windowBits sets the window the header
// declares, 15 for 32 KB and 9 for 512 bytes; level 0 stores the bytes without compressing them.
std::string zlibStream(const std::string& raw, int windowBits = 15, int level = 6) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound allows for the worst case, so the single Z_FINISH call below can end the stream;
  // the string is then cut to what was written.
  std::string out(deflateBound(&stream, raw.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

/// Rows of noise over ramps, every byte value somewhere.
std::vector<std::string> someRows(std::size_t width, std::size_t height, std::size_t bpp) {
  std::vector<std::string> rows(height, std::string(width * bpp, '\0'));
  // The fixed seed gives the same rows on every run. It must not be zero, because the shifts and
  // XORs below would then yield zero for ever.
  unsigned noise = 2463534242u;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < width * bpp; ++i) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      // Rows 3, 10, 17 and so on are plain noise, which the filters predict badly. The others rise
      // by 3 per byte and 5 per row with 0 to 7 added, so byte 10 of row 0 lies between 30 and 37;
      // the cast wraps larger values.
      rows[y][i] = static_cast<char>(y % 7 == 3 ? noise : (i * 3 + y * 5 + (noise & 7)));
    }
  }
  return rows;
}

/// The stream with its header changed to declare a window of 512 bytes.
std::string windowOf512(std::string stream) {
  // The low half names deflate (8) and the high half the window, as a power of two less 8: 1
  // stands for 2^9 = 512 bytes. The deflate data that follows stays as it was.
  stream[0] = 0x18;
  // The two header bytes, read as one big-endian number, must be a multiple of 31. 0x1800 is 6144
  // and leaves 6, so the second byte becomes 25, and 6169 is 31 * 199.
  stream[1] = static_cast<char>(31 - (0x1800 % 31));
  return stream;
}

// Unlike pngFile, this takes image data that is already compressed, so a test can damage it first,
// and it also accepts chunks after the image data.
std::string fileOf(const PngHeader& header, const std::string& imageData,
                   const std::string& before = "", const std::string& after = "") {
  return pngSignature() + pngChunk("IHDR", ihdrData(header)) + before +
         pngChunk("IDAT", imageData) + after + pngChunk("IEND", "");
}

std::size_t bytesPerPixel(const PngHeader& header) {
  // Indexed by colour type, with 0 for the types this helper does not serve. RGB at 16 bits gives
  // 3 * 16 / 8 = 6. Depths below 8 would round down, so it is meant for 8 and 16 bits.
  const int channels[] = {1, 0, 3, 0, 2, 0, 4};
  return static_cast<std::size_t>(channels[header.colorType] * header.bitDepth / 8);
}

TEST(PngFastReader, ReadsEveryCommonKindAndFilterAsLibpng) {
  // Used row by row in turn; the eight kinds below have 18 rows or more, so each filter comes up
  // at least three times in each of them.
  const std::vector<int> everyFilter = {0, 1, 2, 3, 4};
  const struct {
    const char* name;
    PngHeader header;
    std::vector<int> filters;
  } cases[] = {
      {"grey 8", {37, 23, 8, 0}, everyFilter},
      {"grey 16", {29, 21, 16, 0}, everyFilter},
      {"grey and alpha 8", {31, 19, 8, 4}, everyFilter},
      {"grey and alpha 16", {17, 22, 16, 4}, everyFilter},
      {"RGB 8", {33, 20, 8, 2}, everyFilter},
      {"RGB 16", {19, 18, 16, 2}, everyFilter},
      {"RGBA 8", {23, 25, 8, 6}, everyFilter},
      {"RGBA 16", {15, 21, 16, 6}, everyFilter},
      {"one pixel", {1, 1, 8, 0}, {4}},
      {"one column, Paeth", {1, 40, 16, 6}, {4}},
      // Beyond the step at which the scratch is given back, straight into the picture and
      // through the conversion.
      {"grey 8, 2 MB, Paeth", {1500, 1400, 8, 0}, {4}},
      {"RGBA 16, 3 MB, every filter", {700, 600, 16, 6}, everyFilter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = someRows(c.header.width, c.header.height, bytesPerPixel(c.header));
    const std::string raw = filteredRows(rows, bytesPerPixel(c.header), c.filters);
    EXPECT_TRUE(expectReadAsLibpngDoes(fileOf(c.header, zlibStream(raw))));
  }
}

TEST(PngFastReader, NarrowsEvery16BitValueAsLibpng) {
  std::string row;
  // Writes each value once, high byte first as PNG stores 16-bit samples.
  for (unsigned value = 0; value < 65536; ++value) {
    row.push_back(static_cast<char>(value >> 8));
    row.push_back(static_cast<char>(value));
  }
  // 65536 samples: RGB pixels, the last one padded.
  row.append(4, '\x7F');
  // RGB, because 16-bit grey keeps its depth while RGB is narrowed to 8 bits. The 131072 bytes of
  // values are no multiple of 6; with the padding they are 131076, or 21846 pixels.
  const PngHeader header{static_cast<std::uint32_t>(row.size() / 6), 1, 16, 2};
  // The zero byte in front is the row's filter type, so the values reach the conversion
  // unfiltered.
  EXPECT_TRUE(expectReadAsLibpngDoes(fileOf(header, zlibStream('\0' + row))));
}

TEST(PngFastReader, ReadsThePlacesOfChunksLibpngTakes) {
  const PngHeader header{12, 9, 8, 2};
  // Nine rows of 1 + 36 bytes make 333 bytes, fewer than the 512 of the small window declared in
  // the last case.
  const std::string raw = filteredRows(someRows(12, 9, 3), 3, {0, 1, 2, 3, 4});
  const std::string stream = zlibStream(raw);
  // The length is passed because the zero after the keyword would otherwise end the string.
  const std::string text = pngChunk("tEXt", std::string("Title\0x", 7));
  // The cuts follow no border in the compressed data: the stream has to continue from chunk to
  // chunk, across the empty one as well.
  const std::string split = pngChunk("IDAT", stream.substr(0, 10)) + pngChunk("IDAT", "") +
                            pngChunk("IDAT", stream.substr(10));
  // Level 0 copies the 333 bytes and adds the zlib header, the block header and the checksum, so
  // the image data outgrows the rows it holds.
  const std::string stored = zlibStream(raw, 15, 0);
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"stored image data, larger than the rows, in two chunks",
       pngSignature() + pngChunk("IHDR", ihdrData(header)) +
           pngChunk("IDAT", stored.substr(0, 40)) + pngChunk("IDAT", stored.substr(40)) +
           pngChunk("IEND", "")},
      {"image data in three chunks, one empty",
       pngSignature() + pngChunk("IHDR", ihdrData(header)) + split + pngChunk("IEND", "")},
      {"ancillary chunks before and after", fileOf(header, stream, text + pngChunk("gAMA", "abcd"),
                                                   text + pngChunk("quUx", "whatever"))},
      {"every kind of ancillary chunk libpng knows",
       fileOf(header, stream,
              pngChunk("sRGB", bytes({0})) + pngChunk("gAMA", bytes({0, 0, 177, 143})) +
                  pngChunk("cHRM", std::string(32, '\x10')) +
                  pngChunk("iCCP", std::string("icc\0\0", 5) + zlibStream(std::string(132, '\0'))) +
                  pngChunk("sBIT", bytes({8, 8, 8})) + pngChunk("bKGD", bytes({0, 1, 0, 2, 0, 3})) +
                  pngChunk("pHYs", bytes({0, 0, 11, 19, 0, 0, 11, 19, 1})) +
                  pngChunk("sPLT", std::string("pal\0\x08\1\2\3\4\0\5", 11)) +
                  pngChunk("tIME", bytes({7, 235, 1, 4, 3, 0, 0})) +
                  pngChunk("eXIf", bytes({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0})),
              pngChunk("zTXt", std::string("Note\0\0", 6) + zlibStream("hello")) +
                  pngChunk("iTXt", std::string("Desc\0\0\0en\0Desc\0text", 18)) +
                  pngChunk("hIST", bytes({0, 1})))},
      {"bytes after the end chunk", fileOf(header, stream) + "trailing"},
      {"a window of 512 bytes declared for less data", fileOf(header, zlibStream(raw, 9))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(expectReadAsLibpngDoes(c.file));
  }
}

/// A stream of the rows, then `emptyBlocks` empty stored blocks before the final one: far more
/// bytes than the rows they end.
std::string streamEndingInEmptyBlocks(const std::string& raw, std::size_t emptyBlocks) {
  z_stream stream{};
  // Negative window bits give bare deflate without zlib's header and checksum; both are added by
  // hand at the end, once the extra blocks are in place.
  deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // The sync flush writes an empty stored block of its own, for which the added 16 bytes leave
  // room.
  std::string out(deflateBound(&stream, raw.size()) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_SYNC_FLUSH);  // ends on a byte boundary, not final
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Each block is a zero byte for "stored, not final" with its padding, then the length 0 and its
  // complement 0xFFFF. This layout holds only on a byte boundary, which the sync flush above
  // provides.
  for (std::size_t i = 0; i < emptyBlocks; ++i) out += std::string("\0\0\0\xFF\xFF", 5);
  out += std::string("\x03\x00", 2);  // the final block: fixed codes, its end at once
  std::string zlib = "\x78\x9C" + out;
  // The checksum covers the uncompressed bytes alone, so the empty blocks do not change it.
  appendBigEndian(zlib, static_cast<std::uint32_t>(
                            adler32(1, reinterpret_cast<const Bytef*>(raw.data()), raw.size())));
  return zlib;
}

TEST(PngFastReader, RowsThatOvertakeTheJoinedStreamLeaveTheFileToLibpng) {
  // 300 KB of rows deflate to a few hundred bytes; the 200 KB of empty blocks after them are
  // still unread in the scratch when the rows reach them.
  const PngHeader header{1000, 300, 8, 0};
  const std::string raw =
      filteredRows(std::vector<std::string>(300, std::string(1000, '\0')), 1, {0});
  const std::string stream = streamEndingInEmptyBlocks(raw, 40000);
  const std::string file = pngSignature() + pngChunk("IHDR", ihdrData(header)) +
                           pngChunk("IDAT", stream.substr(0, 100)) +
                           pngChunk("IDAT", stream.substr(100)) + pngChunk("IEND", "");
  EXPECT_FALSE(expectReadAsLibpngDoes(file));
  // The comparison above would also pass if both readers refused the file. This shows that the
  // file is sound and that only the fast reader gives it up.
  EXPECT_NO_THROW(raster::decodePngWithLibpng("f.png", hostBytes(file)));
}

std::string withByte(std::string file, std::size_t at, int value) {
  file[at] = static_cast<char>(value);
  return file;
}

/// A chunk whose stored CRC is off by one.
std::string badChunk(const std::string& type, const std::string& data) {
  std::string chunk = pngChunk(type, data);
  // The CRC stands last in the chunk, so length, type and data stay intact and the checksum alone
  // is wrong.
  chunk.back() ^= 0x01;
  return chunk;
}

TEST(PngFastReader, LeavesOtherKindsAndDamagedFilesToLibpng) {
  const PngHeader header{8, 6, 8, 0};
  const auto rows = someRows(8, 6, 1);
  const std::string raw = filteredRows(rows, 1, {0, 1, 2, 3, 4});
  const std::string stream = zlibStream(raw);
  const std::string good = fileOf(header, stream);
  // The signature takes 8 bytes and the IHDR chunk 25: 4 of length, 4 of type, 13 of data and 4 of
  // CRC.
  const std::size_t idat = 8 + 25;  // where the IDAT chunk starts
  std::string badAdler = stream;
  // The last four bytes of a zlib stream are its Adler-32, so all the rows still inflate and only
  // the final check fails. The CRC of the chunk is computed later and matches the changed bytes.
  badAdler.back() ^= 0x01;
  std::string badDeflate = stream;
  // Byte 4 lies behind the two bytes of zlib header, within the deflate data.
  badDeflate[4] ^= 0x5A;
  // Rows repeated 600 bytes apart, deflated with the full window, then declared to have 512 bytes.
  const PngHeader wide{300, 4, 8, 0};
  const std::string wideRows =
      filteredRows(std::vector<std::string>(4, someRows(300, 1, 1)[0]), 1, {0});
  const std::string farMatches = fileOf(wide, windowOf512(zlibStream(wideRows)));
  const std::string signatureAndHeader = pngSignature() + pngChunk("IHDR", ihdrData(header));
  // The image data stays that of the 8 x 6 grey picture. For 16 x 6 at 4 bits a row is 8 bytes as
  // well, so there the size fits and only the kind differs.
  const auto withHeader = [&](PngHeader other) { return fileOf(other, stream); };
  std::string interlaced = pngChunk("IHDR", ihdrData(header));
  // After 8 bytes of length and type, the last of the 13 data bytes is the interlace method.
  interlaced[8 + 12] = 1;
  // Built anew from the data alone, so that the CRC fits and the file is left to libpng for its
  // interlacing, not for a wrong checksum.
  interlaced = pngChunk("IHDR", interlaced.substr(8, 13));
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"IHDR checksum wrong", withByte(good, 8 + 21, good[8 + 21] ^ 0x10)},
      {"IDAT checksum wrong", signatureAndHeader + badChunk("IDAT", stream) + pngChunk("IEND", "")},
      {"IEND checksum wrong", signatureAndHeader + pngChunk("IDAT", stream) + badChunk("IEND", "")},
      {"ancillary checksum wrong", fileOf(header, stream, badChunk("tEXt", "a\0b"))},
      {"cut inside the image data", good.substr(0, idat + 20)},
      {"cut before the end chunk", good.substr(0, good.size() - 12)},
      {"signature only", pngSignature()},
      {"rows missing", fileOf(header, zlibStream(raw.substr(0, raw.size() - 9)))},
      {"a row too many", fileOf(header, zlibStream(raw + raw.substr(0, 9)))},
      {"a byte too few", fileOf(header, zlibStream(raw.substr(0, raw.size() - 1)))},
      {"filter type 5", fileOf(header, zlibStream(withByte(raw, 9 * 3, 5)))},
      {"compressed data damaged", fileOf(header, badDeflate)},
      {"Adler-32 wrong", fileOf(header, badAdler)},
      {"stream cut short", fileOf(header, stream.substr(0, stream.size() - 6))},
      {"bytes after the stream", fileOf(header, stream + "xy")},
      {"not deflate", fileOf(header, "garbage!")},
      {"preset dictionary flag", fileOf(header, withByte(withByte(stream, 1, 0xBB), 0, 0x78))},
      {"a window of 512 bytes declared for more data", fileOf(header, zlibStream(raw + raw, 9))},
      {"distances beyond the window declared", farMatches},
      {"image data before the header", pngSignature() + pngChunk("IDAT", stream) +
                                           pngChunk("IHDR", ihdrData(header)) +
                                           pngChunk("IEND", "")},
      {"end before the image data",
       signatureAndHeader + pngChunk("IEND", "") + pngChunk("IDAT", stream) + pngChunk("IEND", "")},
      {"image data split by an ancillary chunk",
       signatureAndHeader + pngChunk("IDAT", stream.substr(0, 5)) + pngChunk("tEXt", "a\0b") +
           pngChunk("IDAT", stream.substr(5)) + pngChunk("IEND", "")},
      {"image data after the stream in a chunk of its own",
       fileOf(header, stream, "", pngChunk("IDAT", "xy"))},
      {"end chunk not empty",
       signatureAndHeader + pngChunk("IDAT", stream) + pngChunk("IEND", "x")},
      {"second header", fileOf(header, stream, pngChunk("IHDR", ihdrData(header)))},
      {"unknown critical chunk", fileOf(header, stream, pngChunk("QUUX", "x"))},
      {"palette in a grey file", fileOf(header, stream, pngChunk("PLTE", "\1\2\3"))},
      {"chunk named with a digit", fileOf(header, stream, pngChunk("tE1t", "x"))},
      {"ancillary chunk beyond libpng's chunk limit",
       fileOf(header, stream, pngChunk("zzZz", std::string(8000001, 'x')))},
      {"grey colour key", fileOf(header, stream, pngChunk("tRNS", std::string("\0\7", 2)))},
      {"width zero", withHeader({0, 6, 8, 0})},
      {"width beyond PNG's", withHeader({0x80000000u, 6, 8, 0})},
      {"height beyond the reader's limit", withHeader({8, 70000, 8, 0})},
      {"bit depth 3", withHeader({8, 6, 3, 0})},
      {"4-bit grey", withHeader({16, 6, 4, 0})},
      {"palette", fileOf({8, 6, 8, 3}, stream, pngChunk("PLTE", std::string(768, '\x40')))},
      {"16-bit palette", withHeader({4, 6, 16, 3})},
      {"colour type 1", withHeader({8, 6, 8, 1})},
      {"interlaced", pngSignature() + interlaced + pngChunk("IDAT", stream) + pngChunk("IEND", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Being left to libpng does not mean being refused: libpng does read a grey colour key, for
    // instance. Whether both decoders agree is checked inside the call.
    EXPECT_FALSE(expectReadAsLibpngDoes(c.file)) << "read without libpng";
  }
}

}  // namespace
}  // namespace trel::test
