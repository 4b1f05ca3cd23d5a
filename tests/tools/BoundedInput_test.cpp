// What the tools do with input that never ends or that is far larger than anything they read:
// devices, pipes and huge files named as configuration or headers are refused with a message
// instead of being read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Checks the limits on what the tools read by running them through runTool and comparing exit
// status and standard error. The refusals of three tools stand in one table, and its generated
// files live in a TempDirectory that must outlast the runs. trel-run has a test of its own, which
// is skipped when that tool was not built. The last test decodes a header of exactly the largest
// size, so that a limit set too low is noticed as well.
const std::string kLibraryGlobal = "/korvane/imaging/Example_LibraryConfigPath";

TEST(BoundedInput, RefusesEndlessOrOversizedInputWithAMessage) {
  const TempDirectory directory;
  const std::string fifo = directory.path("pipe.cfg");
  // Opening a pipe for reading normally waits for a writer, and here there is none, so a tool that
  // did not look at the file type first would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit: 1024 * 1024 + 1 = 1048577.
  const std::string large = directory.write("large.cfg", std::string(1024 * 1024 + 1, 'x'));
  // One line over the limit of 65536, yet at 65537 bytes far below the size limit, so it is the
  // line count that gets this file refused.
  const std::string lines = directory.write("lines.cfg", std::string(65537, '\n'));
  // The explicit length 13 keeps the zero bytes, at which a plain C string would end. The count ff
  // ff ff 7f is 2147483647 in little-endian order, far more sizes than the 70000 bytes that
  // follow.
  const std::string endless =
      directory.write("sizes.bin", std::string("\x01\0\0\0\0\0\0\0\x03\xff\xff\xff\x7f", 13) +
                                       std::string(70000, '\0'));
  struct Case {
    const char* what;
    std::string tool;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {"a device as configuration",
       tools::ConfigCheck,
       {"/dev/zero"},
       1,
       "trel-config-check: /dev/zero: not read: not a regular file\n"},
      {"a pipe as configuration",
       tools::ConfigCheck,
       {fifo},
       1,
       "trel-config-check: " + fifo + ": not read: not a regular file\n"},
      {"a file too large",
       tools::ConfigCheck,
       {large},
       1,
       "trel-config-check: " + large + ": not read: larger than 1048576 bytes\n"},
      {"a file of too many lines",
       tools::ConfigCheck,
       {lines},
       1,
       "trel-config-check: " + lines + ": not read: more than 65536 lines\n"},
      {"a device as master file",
       tools::Inspect,
       {"--master", "/dev/zero"},
       2,
       "trel-inspect: configuration file /dev/zero: not a regular file\n"},
      {"a pipe as library file",
       tools::Inspect,
       {"--global", kLibraryGlobal + "=" + fifo},
       2,
       "trel-inspect: configuration file " + fifo + ": not a regular file\n"},
      {"a device as hex text",
       tools::Header,
       {"decode", "--hex", "/dev/zero"},
       2,
       "trel-header: not hex text: byte 0x00 at character 1\n"},
      {"a folder as hex text",
       tools::Header,
       {"decode", "--hex", directory.path()},
       1,
       "trel-header: Unable to read the input: Is a directory\n"},
      {"a header of endless sizes",
       tools::Header,
       {"decode", endless},
       1,
       "trel-header: the header is longer than 65536 bytes, the most trel-header decodes\n"
       "HeaderImage::deserialize: Travoline exception caught\n"},
      {"an empty --library",
       tools::Inspect,
       {"--library", ""},
       2,
       "trel-inspect: --library needs a path\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = runTool(c.tool, c.args);
    EXPECT_EQ(result.status, c.status);
    // Comparing just the start lets a tool print more after the message; output shorter than the
    // message still fails.
    EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << result.err;
  }
}

TEST(BoundedInput, TrelRunRefusesAnEndlessMasterFileAndAnEmptyLibrary) {
  if (tools::Run.empty()) GTEST_SKIP() << "trel-run was not built";
  const std::string image = tools::SampleImages + "/scan1.png";
  const ToolResult master = runTool(tools::Run, {"--master", "/dev/zero", image});
  EXPECT_EQ(master.status, 2);
  EXPECT_EQ(master.err, "trel-run: configuration file /dev/zero: not a regular file\n");
  const ToolResult empty = runTool(tools::Run, {"--library", "", image});
  EXPECT_EQ(empty.status, 2);
  // A search backwards from position 0 can match nowhere but at the start, so this is a prefix
  // test.
  EXPECT_EQ(empty.err.rfind("trel-run: --library needs a path\n", 0), 0u) << empty.err;
}

TEST(BoundedInput, AHeaderWithinTheLimitStillDecodes) {
  const TempDirectory directory;
  // 65536 bytes exactly: 13 bytes up to the size count, 65522 one-byte sizes, no spacings.
  const std::string bytes = std::string("\x01\0\0\0\0\0\0\0\x03\xf2\xff\0\0", 13) +
                            std::string(65522, '\x04') + std::string(1, '\0');
  // The count bytes f2 ff 00 00 are 0xFFF2 = 65522, so 13 + 65522 + 1 = 65536.
  const ToolResult result = runTool(tools::Header, {"decode", directory.write("h.bin", bytes)});
  EXPECT_EQ(result.status, 0) << result.err;
  // The reported count proves that the decoder went through to the last byte.
  EXPECT_NE(result.out.find("\"bytesRead\": 65536"), std::string::npos);
}

}  // namespace
}  // namespace trel::test
