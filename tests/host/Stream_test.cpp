// Memory and file byte streams: round trips, short reads at the end, and failures that name the
// file.
#include <filesystem>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/io/FileStream.h"
#include "host/io/MemoryStream.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

using Bytes = std::vector<unsigned char>;

// The step 7 is odd, so the values repeat only after 256 bytes, which makes misplaced pieces
// visible in a comparison.
Bytes pattern(unsigned int size) {
  Bytes bytes(size);
  for (unsigned int i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  return bytes;
}

// Reads the stream to its end in pieces of `piece` bytes, checking that only the last read is
// short.
Bytes readAll(iByteInputStream& stream, unsigned int piece) {
  Bytes all;
  Bytes buffer(piece);
  // Only a read shorter than the piece ends the loop. If the length is an exact multiple, the last
  // read delivers 0: 8 bytes in pieces of 8 take two reads.
  for (;;) {
    const unsigned int n = stream.readBytes(buffer.data(), piece);
    EXPECT_LE(n, piece);
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
    if (n < piece) break;
  }
  // Once the end is reached, a further read must keep answering 0 rather than raise or start
  // again.
  EXPECT_EQ(stream.readBytes(buffer.data(), piece), 0u);
  return all;
}

TEST(MemoryStreamTest, WhatIsWrittenCanBeReadBack) {
  const Bytes data = pattern(1000);
  MemoryOutputStream out;
  EXPECT_EQ(out.writeBytes(data.data(), 10), 10u);
  // An empty write may pass a null pointer and must not disturb the bytes around it.
  EXPECT_EQ(out.writeBytes(nullptr, 0), 0u);
  EXPECT_EQ(out.writeBytes(data.data() + 10, 990), 990u);
  ASSERT_EQ(out.getSize(), 1000u);
  EXPECT_EQ(Bytes(out.getBytes().begin(), out.getBytes().end()), data);

  MemoryInputStream in(out.getBytes());
  EXPECT_EQ(readAll(in, 64), data);
  EXPECT_EQ(in.getRemaining(), 0u);
}

TEST(MemoryStreamTest, ReadsDeliverFewerBytesAtTheEnd) {
  const Bytes data = pattern(5);
  MemoryInputStream in(data.data(), 5);
  unsigned char buffer[4] = {};
  EXPECT_EQ(in.readBytes(buffer, 3), 3u);
  EXPECT_EQ(in.readBytes(buffer, 4), 2u);
  EXPECT_EQ(buffer[1], data[4]);
  EXPECT_EQ(in.readBytes(buffer, 4), 0u);
  // At the end there is nothing to deliver, so even a null buffer gives 0. The same call raises
  // while bytes remain.
  EXPECT_EQ(in.readBytes(nullptr, 4), 0u);
}

TEST(MemoryStreamTest, TheInputStreamReadsItsOwnCopy) {
  Bytes data = pattern(8);
  const Bytes original = data;
  MemoryInputStream in(data.data(), 8);
  // Overwrites the source and then releases its memory, so a stream that had only borrowed the
  // pointer could not return the original bytes.
  data.assign(8, 0);
  data.clear();
  data.shrink_to_fit();
  EXPECT_EQ(readAll(in, 8), original);
}

TEST(MemoryStreamTest, NullBuffersAreRefused) {
  MemoryOutputStream out;
  EXPECT_THROW_MESSAGE(out.writeBytes(nullptr, 1), Exception,
                       "Cannot write bytes from a NULL buffer");
  EXPECT_THROW_MESSAGE(MemoryInputStream stream(nullptr, 1), Exception,
                       "Cannot read bytes from a NULL buffer");
  // The vector is a temporary that is gone after this statement. The stream can still be used
  // because it holds a copy.
  MemoryInputStream in(pattern(1).data(), 1);
  EXPECT_THROW_MESSAGE(in.readBytes(nullptr, 1), Exception, "Cannot read bytes into a NULL buffer");
}

TEST(MemoryStreamTest, StreamsAnswerTheirInterfaceTags) {
  Ptr<iByteOutputStream> out(new MemoryOutputStream());
  // A null source is allowed here because the size is 0.
  Ptr<iByteInputStream> in(new MemoryInputStream(nullptr, 0));
  EXPECT_TRUE(out->isA(iByteOutputStream::Tag));
  EXPECT_TRUE(out->isA(MemoryOutputStream::Tag));
  EXPECT_FALSE(out->isA(iByteInputStream::Tag));
  EXPECT_EQ(in->getAs(iByteInputStream::Tag), static_cast<void*>(in.get()));
  EXPECT_EQ(in->getClassTag(), MemoryInputStream::Tag);
}

class FileStreamTest : public ::testing::Test {
 protected:
  std::string pathOf(const std::string& name) const { return m_directory.path(name); }

  const test::TempDirectory m_directory;
};

TEST_F(FileStreamTest, WhatIsWrittenCanBeReadBack) {
  const Bytes data = pattern(70000);
  const auto path = test::wide(pathOf("data.bin"));
  {
    FileOutputStream out(path);
    EXPECT_EQ(out.writeBytes(data.data(), 123), 123u);
    EXPECT_EQ(out.writeBytes(data.data() + 123, 70000 - 123), 70000u - 123);
    // Closed before the file is measured, so that any bytes still buffered have reached it.
    out.close();
  }
  EXPECT_EQ(std::filesystem::file_size(pathOf("data.bin")), 70000u);
  FileInputStream in(path);
  // 70000 bytes in pieces of 4096 make 17 full reads and a last one of 368.
  EXPECT_EQ(readAll(in, 4096), data);
}

TEST_F(FileStreamTest, WritingTruncatesAndNonAsciiNamesWork) {
  const auto path = test::wide(pathOf("Größe.bin"));
  const Bytes data = pattern(100);
  // The stream is a temporary without a call to close, so its destructor has to write out the
  // bytes and release the file before the next line opens it again.
  FileOutputStream(path).writeBytes(data.data(), 100);
  // Opening for writing empties the file first: the size must be 3, not the earlier 100.
  FileOutputStream(path).writeBytes(data.data(), 3);
  EXPECT_EQ(std::filesystem::file_size(pathOf("Größe.bin")), 3u);
}

TEST_F(FileStreamTest, FailuresNameThePath) {
  const std::string missing = pathOf("missing.bin");
  // The message joins the attempted operation, the path in UTF-8 and the system's own reason, so
  // the wording after the colon depends on the platform.
  EXPECT_THROW_MESSAGE(FileInputStream stream(test::wide(missing)), Exception,
                       "Cannot open file '" + missing + "' for reading: No such file or directory");
  const std::string noDirectory = pathOf("no/such/dir.bin");
  EXPECT_THROW_MESSAGE(
      FileOutputStream stream(test::wide(noDirectory)), Exception,
      "Cannot open file '" + noDirectory + "' for writing: No such file or directory");
  // Opening a directory for reading succeeds here; the failure appears only with the first read.
  FileInputStream directory(test::wide(m_directory.path()));
  unsigned char buffer[4];
  EXPECT_THROW_MESSAGE(directory.readBytes(buffer, 4), Exception,
                       "Cannot read file '" + m_directory.path() + "': Is a directory");
}

TEST_F(FileStreamTest, AClosedStreamRefusesWrites) {
  const std::string path = pathOf("closed.bin");
  FileOutputStream out(test::wide(path));
  out.close();
  // Closing a second time does nothing, while writing after a close raises.
  out.close();
  EXPECT_THROW_MESSAGE(out.writeBytes("x", 1), Exception, "File '" + path + "' is already closed");
}

TEST_F(FileStreamTest, AFullDeviceIsReportedOnClose) {
  // The device /dev/full refuses every write for lack of space. Not every platform has it, so the
  // test is skipped where it is missing.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FileOutputStream out(test::wide("/dev/full"));
  const Bytes data = pattern(16);
  // So few bytes stay in the stream's buffer, and this call succeeds. The error comes up when
  // close writes them out, so a caller who needs to know that the data arrived must call close.
  out.writeBytes(data.data(), 16);
  EXPECT_THROW_MESSAGE(out.close(), Exception,
                       "Cannot write file '/dev/full': No space left on device");
}

}  // namespace
}  // namespace trel
