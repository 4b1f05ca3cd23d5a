// Memory streams reused from one use to the next: a cleared output stream and a reset input
// stream keep their storage, and a reset stream reads only the new bytes, from the start.
#include <vector>

#include "host/core/AllocBase.h"
#include "host/io/MemoryStream.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes out, so the result stays valid when the stream is cleared or written again.
Bytes written(const MemoryOutputStream& out) {
  return Bytes(out.getBytes().begin(), out.getBytes().end());
}

Bytes readAll(MemoryInputStream& in) {
  // Sized from what is left, so a stream read in part yields its rest and not its whole content.
  Bytes all(in.getRemaining());
  EXPECT_EQ(in.readBytes(all.data(), static_cast<unsigned int>(all.size())), all.size());
  return all;
}

TEST(MemoryStreamReuseTest, ResetReadsTheNewBytesFromTheStart) {
  MemoryOutputStream out;
  const unsigned char first[] = {1, 2, 3, 4, 5, 6};
  out.writeBytes(first, sizeof first);
  MemoryInputStream in(out.getBytes());
  unsigned char part[2] = {};
  // Moves the position to 2 of 6, so that a reset which forgot the position would start in the
  // middle of the new bytes.
  EXPECT_EQ(in.readBytes(part, 2), 2u);

  out.clear();
  const unsigned char second[] = {9, 8, 7};
  out.writeBytes(second, sizeof second);
  in.reset(out.getBytes());
  EXPECT_EQ(in.getPosition(), 0u);
  EXPECT_EQ(readAll(in), (Bytes{9, 8, 7}));
  // A read at the end returns 0 and does not throw.
  EXPECT_EQ(in.readBytes(part, 1), 0u);
}

TEST(MemoryStreamReuseTest, ResetToAnEmptyArrayLeavesNothingToRead) {
  const unsigned char bytes[] = {4, 5, 6};
  MemoryInputStream in(bytes, sizeof bytes);
  // The temporary array is gone after this statement, and the stream must not fall back to the
  // three old bytes.
  in.reset(Array<unsigned char>());
  unsigned char byte = 0;
  EXPECT_EQ(in.getRemaining(), 0u);
  EXPECT_EQ(in.readBytes(&byte, 1), 0u);
}

TEST(MemoryStreamReuseTest, ReuseWithinTheStorageAllocatesNothing) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  MemoryOutputStream out;
  out.writeBytes(bytes, sizeof bytes);
  MemoryInputStream in(out.getBytes());
  // Counted after the first write and the first reader, whose storage the rounds below are meant
  // to reuse.
  const auto before = AllocationHooks::allocationCount();
  for (int round = 0; round < 3; ++round) {
    out.clear();
    // Eighteen writes of one byte would show any growth in steps.
    for (unsigned char byte : bytes) out.writeBytes(&byte, 1);
    in.reset(out.getBytes());
    EXPECT_EQ(readAll(in), Bytes(bytes, bytes + sizeof bytes));
  }
  EXPECT_EQ(AllocationHooks::allocationCount(), before);
  EXPECT_EQ(written(out), Bytes(bytes, bytes + sizeof bytes));
}

}  // namespace
}  // namespace trel
