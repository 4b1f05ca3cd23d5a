// The compact encodings: every documented integer example, the real and boolean forms, the
// stream call pattern and the end-of-stream texts.
#include "host/io/CompactCodec.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/support/TestSupport.h"

namespace trel {
namespace {

using Bytes = std::vector<unsigned char>;

// Byte streams that also record the length of every call, so that the call pattern can be seen.
class RecordingOutput : public iByteOutputStream {
 public:
  // Takes the whole block and reports its full length, so a writer under test does not meet a
  // short write. Each call adds one entry to calls, which shows whether a value went out in one
  // piece or several.
  unsigned int writeBytes(const void* data, unsigned int length) override {
    const auto* bytes = static_cast<const unsigned char*>(data);
    written.insert(written.end(), bytes, bytes + length);
    calls.push_back(length);
    return length;
  }
  Bytes written;
  std::vector<unsigned int> calls;
};

class RecordingInput : public iByteInputStream {
 public:
  explicit RecordingInput(Bytes bytes) : m_bytes(std::move(bytes)) {}
  // Hands over at most what is left and returns that count, so a short or zero result is how a
  // codec learns that the bytes ran out. The recorded length is the one asked for, not the one
  // delivered.
  unsigned int readBytes(void* buffer, unsigned int length) override {
    calls.push_back(length);
    unsigned int delivered = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (delivered < length && m_position < m_bytes.size())
      out[delivered++] = m_bytes[m_position++];
    return delivered;
  }
  // Bytes not yet taken. A test puts extra bytes behind a value and checks here that the reader
  // stopped at the value's end.
  std::size_t remaining() const { return m_bytes.size() - m_position; }
  std::vector<unsigned int> calls;

 private:
  Bytes m_bytes;
  std::size_t m_position = 0;
};

// The header byte alone, then the group after it, if any.
std::vector<unsigned int> expectedCalls(const Bytes& encoded) {
  // A one-byte encoding must not cause a second call of length zero. A five-byte one such as
  // {0x03, 0x00, 0x80, 0x00, 0x00} gives {1, 4}.
  if (encoded.size() == 1) return {1};
  return {1, static_cast<unsigned int>(encoded.size() - 1)};
}

struct IntCase {
  int value;
  Bytes encoded;
};

// Values from -16 to 15 sit in the header itself, shifted left by two: 15 gives 0x3C and -1 gives
// 0xFC. Beyond that, header 0x01, 0x02 or 0x03 announces one, two or four bytes of two's
// complement, lowest byte first, so -129 (0xFF7F) is stored as 0x7F, 0xFF. The rows come in pairs
// on both sides of each change of size.
const IntCase kIntCases[] = {
    {0, {0x00}},
    {1, {0x04}},
    {-1, {0xFC}},
    {15, {0x3C}},
    {-16, {0xC0}},
    {16, {0x01, 0x10}},
    {-17, {0x01, 0xEF}},
    {127, {0x01, 0x7F}},
    {-128, {0x01, 0x80}},
    {128, {0x02, 0x80, 0x00}},
    {-129, {0x02, 0x7F, 0xFF}},
    {32767, {0x02, 0xFF, 0x7F}},
    {-32768, {0x02, 0x00, 0x80}},
    {32768, {0x03, 0x00, 0x80, 0x00, 0x00}},
    {-32769, {0x03, 0xFF, 0x7F, 0xFF, 0xFF}},
    {INT_MAX, {0x03, 0xFF, 0xFF, 0xFF, 0x7F}},
    {INT_MIN, {0x03, 0x00, 0x00, 0x00, 0x80}},
};

TEST(CompactInt, EncodesWritesAndReadsEveryExample) {
  for (const auto& c : kIntCases) {
    SCOPED_TRACE(c.value);
    unsigned char buffer[compact::kMaxIntBytes] = {};
    const unsigned int length = compact::encodeInt(c.value, buffer);
    EXPECT_EQ(Bytes(buffer, buffer + length), c.encoded);

    RecordingOutput out;
    compact::writeInt(out, c.value);
    EXPECT_EQ(out.written, c.encoded);
    EXPECT_EQ(out.calls, expectedCalls(c.encoded));

    // Reading starts from the table's bytes rather than from what was just written, so an error
    // shared by encoder and decoder cannot cancel itself out.
    RecordingInput in(c.encoded);
    EXPECT_EQ(compact::readInt(in), c.value);
    EXPECT_EQ(in.calls, expectedCalls(c.encoded));
    EXPECT_EQ(in.remaining(), 0u);
  }
}

// Only the exact headers 0x01, 0x02 and 0x03 announce more bytes; the low two bits alone do not
// decide it. 0x05 ends in the bits 01 yet reads as 5 >> 2 = 1, and 0x80 reads as -128 / 4 = -32, a
// value the encoder would write in two bytes.
TEST(CompactInt, HeaderBytesTheEncoderNeverWritesReadAsShiftedSignedBytes) {
  const struct {
    unsigned char header;
    int value;
  } cases[] = {{0x05, 1}, {0x07, 1}, {0x06, 1}, {0xFF, -1}, {0x80, -32}, {0x7F, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.header));
    // The 0xAA behind the header must stay unread, which shows that no group was fetched.
    RecordingInput in({c.header, 0xAA});
    EXPECT_EQ(compact::readInt(in), c.value);
    EXPECT_EQ(in.remaining(), 1u);
  }
}

TEST(CompactReal, ZeroAndOneTakeOneByteEverythingElseNine) {
  const struct {
    double value;
    Bytes encoded;
  } cases[] = {
      {0.0, {0x00}},
      {-0.0, {0x00}},
      {1.0, {0x01}},
      {2.5, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40}},
      {-1.0, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    unsigned char buffer[compact::kMaxRealBytes] = {};
    // The buffer may be filled inside this expression because both arguments are evaluated before
    // the vector copies the range.
    EXPECT_EQ(Bytes(buffer, buffer + compact::encodeReal(c.value, buffer)), c.encoded);

    RecordingOutput out;
    compact::writeReal(out, c.value);
    EXPECT_EQ(out.written, c.encoded);
    EXPECT_EQ(out.calls, expectedCalls(c.encoded));

    RecordingInput in(c.encoded);
    const double read = compact::readReal(in);
    EXPECT_EQ(read, c.value);
    // The comparison above cannot tell -0.0 from 0.0, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(read) && read == 0.0) << "zero must read back as +0.0";
    EXPECT_EQ(in.calls, expectedCalls(c.encoded));
  }
}

// NaN is unequal to itself, so it cannot go through the equality checks of the table above.
TEST(CompactReal, NaNKeepsItsEightBytes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  RecordingOutput out;
  compact::writeReal(out, nan);
  // Stops the test here on a wrong size, since the next check indexes the first byte.
  ASSERT_EQ(out.written.size(), 9u);
  EXPECT_EQ(out.written[0], 0x02);
  RecordingInput in(out.written);
  EXPECT_TRUE(std::isnan(compact::readReal(in)));
}

// For reals, 0x07 is treated like 0x02, unlike the integer reader, which takes the same byte as
// the value 1.
TEST(CompactReal, AnyOtherFirstByteIsFollowedByEightValueBytes) {
  RecordingInput in({0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40});
  EXPECT_EQ(compact::readReal(in), 2.5);
}

TEST(CompactBool, OneByteAnyNonZeroIsTrue) {
  RecordingOutput out;
  compact::writeBool(out, true);
  compact::writeBool(out, false);
  EXPECT_EQ(out.written, (Bytes{0x01, 0x00}));
  EXPECT_EQ(out.calls, (std::vector<unsigned int>{1, 1}));

  // 0x80 is a byte the writer does not produce for true; the reader still accepts it.
  RecordingInput in({0x00, 0x01, 0x80});
  EXPECT_FALSE(compact::readBool(in));
  EXPECT_TRUE(compact::readBool(in));
  EXPECT_TRUE(compact::readBool(in));
}

TEST(CompactCodec, RunningOutOfBytesNamesThePartBeingRead) {
  // The wrappers drop the returned values, so three readers with different result types fit one
  // table column.
  const std::function<void(iByteInputStream&)> readBool = [](iByteInputStream& s) {
    compact::readBool(s);
  };
  const std::function<void(iByteInputStream&)> readInt = [](iByteInputStream& s) {
    compact::readInt(s);
  };
  const std::function<void(iByteInputStream&)> readReal = [](iByteInputStream& s) {
    compact::readReal(s);
  };
  // A group that is cut short fails with the same text as one that is absent: {0x02} and {0x02,
  // 0x80} both name the short. The integer header picks the name of the part, while an empty
  // stream fails on the first byte itself.
  const struct {
    Bytes bytes;
    std::function<void(iByteInputStream&)> read;
    const char* message;
  } cases[] = {
      {{}, readBool, "EOF reading bool"},
      {{}, readInt, "EOF reading int header"},
      {{0x01}, readInt, "EOF reading int as byte"},
      {{0x02}, readInt, "EOF reading int as short"},
      {{0x02, 0x80}, readInt, "EOF reading int as short"},
      {{0x03, 0x01, 0x02, 0x03}, readInt, "EOF reading int as int"},
      {{}, readReal, "EOF reading unsigned char"},
      {{0x02, 1, 2, 3, 4, 5, 6, 7}, readReal, "EOF reading double"},
      {{0x07}, readReal, "EOF reading double"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    RecordingInput in(c.bytes);
    EXPECT_THROW_MESSAGE(c.read(in), Exception, c.message);
  }
}

}  // namespace
}  // namespace trel
