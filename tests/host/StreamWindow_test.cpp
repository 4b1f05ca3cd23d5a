// The streams' inline windows: writes and reads that go through the window and those that go
// through the virtual operations can be mixed in any order, across every growth of the storage,
// and end with the same bytes, counts and positions as calls of the virtual operations alone.
#include <vector>

#include "host/io/MemoryStream.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

using Bytes = std::vector<unsigned char>;

// The step 13 is odd, so values repeat only after 256 bytes (1, 14, 27 and so on). A lost, doubled
// or shifted byte therefore shows up in the comparison.
Bytes pattern(unsigned int size) {
  Bytes bytes(size);
  for (unsigned int i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 13 + 1);
  return bytes;
}

// The pieces sizes cross the storage's capacities 5, 10, 20 and 40 inside and at their ends.
struct MixCase {
  const char* name;
  std::vector<unsigned int> pieces;
};

// The running totals decide what is tested. The pieces 5, 5, 10, 20 end exactly at 5, 10, 20 and
// 40, while 4, 2, 3, 8, 9, 1, 14 reach 4, 6, 9, 17, 26, 27 and 41, stepping over each capacity.
const MixCase kMixes[] = {
    {"single bytes", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"to each capacity exactly", {5, 5, 10, 20}},
    {"across the capacities", {4, 2, 3, 8, 9, 1, 14}},
    {"empty pieces between", {0, 3, 0, 0, 7, 0, 2}},
    {"one large piece then small ones", {33, 1, 2, 4, 8}},
};

TEST(StreamWindowTest, InlineAndVirtualWritesAndReadsMix) {
  for (const MixCase& mix : kMixes) {
    SCOPED_TRACE(mix.name);
    unsigned int total = 0;
    for (unsigned int piece : mix.pieces) total += piece;
    const Bytes data = pattern(total);

    MemoryOutputStream out;
    iByteOutputStream& output = out;
    unsigned int at = 0;
    for (std::size_t i = 0; i < mix.pieces.size(); ++i) {
      const unsigned int piece = mix.pieces[i];
      // Even pieces use the inline call and odd ones the virtual call, so each has to continue
      // where the other stopped.
      const unsigned int written = i % 2 == 0 ? output.write(data.data() + at, piece)
                                              : output.writeBytes(data.data() + at, piece);
      EXPECT_EQ(written, piece);
      at += piece;
      // Checked after each piece, because bytes written through the window must count at once and
      // not only at the next virtual call.
      ASSERT_EQ(out.getSize(), at);
    }
    EXPECT_EQ(Bytes(out.getBytes().begin(), out.getBytes().end()), data);

    MemoryInputStream in(out.getBytes());
    iByteInputStream& input = in;
    Bytes back(total);
    at = 0;
    for (std::size_t i = 0; i < mix.pieces.size(); ++i) {
      const unsigned int piece = mix.pieces[i];
      // The parity is the reverse of the writing loop, so a piece written inline is read back by
      // the virtual call, and the other way round.
      const unsigned int read = i % 2 == 1 ? input.read(back.data() + at, piece)
                                           : input.readBytes(back.data() + at, piece);
      EXPECT_EQ(read, piece);
      at += piece;
      ASSERT_EQ(in.getPosition(), at);
      ASSERT_EQ(in.getRemaining(), total - at);
    }
    EXPECT_EQ(back, data);
  }
}

TEST(StreamWindowTest, AnInlineReadPastTheEndDeliversWhatIsLeft) {
  const Bytes data = pattern(6);
  MemoryInputStream in(data.data(), 6);
  iByteInputStream& input = in;
  unsigned char buffer[8] = {};
  EXPECT_EQ(input.read(buffer, 4), 4u);
  // Only 2 of the 6 bytes are left, so the second one delivered is data[5]. The next read gives 0
  // without raising.
  EXPECT_EQ(input.read(buffer, 4), 2u);
  EXPECT_EQ(buffer[1], data[5]);
  EXPECT_EQ(input.read(buffer, 1), 0u);
  EXPECT_EQ(in.getPosition(), 6u);
}

TEST(StreamWindowTest, NullBuffersAreRefusedInlineToo) {
  MemoryOutputStream out;
  const unsigned char byte = 7;
  // Puts one byte in first, so the refusal is tested on a stream already in use and the size check
  // below can show that nothing was added.
  out.writeBytes(&byte, 1);
  iByteOutputStream& output = out;
  EXPECT_THROW_MESSAGE(output.write(nullptr, 1), Exception,
                       "Cannot write bytes from a NULL buffer");
  // A null buffer is accepted when no bytes are asked for.
  EXPECT_EQ(output.write(nullptr, 0), 0u);
  EXPECT_EQ(out.getSize(), 1u);

  MemoryInputStream in(out.getBytes());
  iByteInputStream& input = in;
  EXPECT_THROW_MESSAGE(input.read(nullptr, 1), Exception, "Cannot read bytes into a NULL buffer");
  EXPECT_EQ(in.getRemaining(), 1u);
}

TEST(StreamWindowTest, ClearingReopensTheWindowAtTheStart) {
  const Bytes data = pattern(12);
  MemoryOutputStream out;
  iByteOutputStream& output = out;
  output.write(data.data(), 12);
  out.clear();
  EXPECT_EQ(out.getSize(), 0u);
  // Starts at data[4] so that the new bytes differ from those written before the clear; leftovers
  // would fail the comparison.
  output.write(data.data() + 4, 3);
  EXPECT_EQ(Bytes(out.getBytes().begin(), out.getBytes().end()),
            Bytes(data.begin() + 4, data.begin() + 7));
}

// The stream's own bytes written into it again, through the window and through a growth that
// moves them to new storage.
TEST(StreamWindowTest, AStreamsOwnBytesCanBeWrittenIntoItAgain) {
  const Bytes data = pattern(5);
  MemoryOutputStream out;
  out.writeBytes(data.data(), 5);
  ASSERT_EQ(out.getBytes().getCapacity(), 5u);
  out.writeBytes(out.getBytes().getData(), 5);
  out.write(out.getBytes().getData() + 2, 3);
  const Array<unsigned char>& bytes = out.getBytes();
  const Bytes expected{data[0], data[1], data[2], data[3], data[4], data[0], data[1],
                       data[2], data[3], data[4], data[2], data[3], data[4]};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
}

}  // namespace
}  // namespace trel
