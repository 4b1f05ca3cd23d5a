// Bad files given to the tools as a user would give them: truncated and corrupted PNG and PGM
// pictures, configuration files of binary garbage, header files of random bytes. Each ends in
// the documented exit status with a clear message, never in a crash, and nothing is left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace {

using trel::test::Json;
using trel::test::runTool;
using trel::test::TempDirectory;
using trel::test::ToolResult;
namespace tools = trel::test::tools;

std::string randomBytes(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  return bytes;
}

/// The parsed document, or a failed check naming the output.
Json jsonOf(const ToolResult& result) {
  try {
    return Json::parse(result.out);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not JSON (" << e.what() << "): " << result.out.substr(0, 200);
    return Json();
  }
}

TEST(BadHeaderFiles, RandomBytesEndInStatusZeroOrOneWithTheFieldsReadSoFar) {
  const TempDirectory directory;
  std::mt19937 random(11);
  for (int i = 0; i < 120; ++i) {
    const std::size_t size = i < 40 ? static_cast<std::size_t>(i) : random() % 400;
    const std::string bytes = randomBytes(random, size);
    const std::string file = directory.write("random-" + std::to_string(i) + ".bin", bytes);
    SCOPED_TRACE(file + " of " + std::to_string(size) + " bytes");
    const ToolResult result = runTool(tools::Header, {"decode", file});
    ASSERT_TRUE(result.status == 0 || result.status == 1) << result.status << " " << result.err;
    const Json json = jsonOf(result);
    if (!json.contains("bytesRead")) continue;
    const double bytesRead = json.at("bytesRead").get<double>();
    EXPECT_LE(bytesRead, static_cast<double>(size));
    if (result.status == 1) {
      // The reader ran out of bytes: the message names what it was reading.
      EXPECT_EQ(result.err.rfind("trel-header: EOF reading ", 0), 0u) << result.err;
    } else if (bytesRead < static_cast<double>(size)) {
      EXPECT_NE(result.err.find("the rest was not read"), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST(BadConfigurationFiles, BinaryGarbageIsReadAsTheFactoryReadsIt) {
  const TempDirectory directory;
  std::mt19937 random(12);
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    files.push_back(directory.write("garbage-" + std::to_string(i) + ".cfg",
                                    randomBytes(random, random() % 3000)));
  }
  // One line of a million bytes without a line feed, one of NUL bytes only, one of ";" only.
  files.push_back(directory.write("one-long-line.cfg", std::string(1000000, 'x') + ";a;b;c"));
  files.push_back(directory.write("nul-bytes.cfg", std::string(5000, '\0')));
  files.push_back(directory.write("separators.cfg", std::string(5000, ';')));
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const ToolResult result = runTool(tools::ConfigCheck, {"--json", file});
    ASSERT_TRUE(result.status == 0 || result.status == 1) << result.status << " " << result.err;
    const Json json = jsonOf(result);
    if (!json.contains("status")) continue;
    EXPECT_EQ(result.status == 0, json.at("managers").size() > 0);
    EXPECT_EQ(json.at("status").get<double>(),
              result.status == 0 ? json.at("managers").size() : 0.0);
    for (const Json& manager : json.at("managers")) EXPECT_EQ(manager.size(), 4u);
  }
}

TEST(BadConfigurationFiles, AMillionByteLineIsReadInPiecesOf2046) {
  const TempDirectory directory;
  const std::string file =
      directory.write("long.cfg", std::string(1000000, 'x') + ";tail;of;the line\n");
  const ToolResult result = runTool(tools::ConfigCheck, {"--json", file});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = jsonOf(result);
  // 488 full pieces of x, then the 1,000,000 - 488 * 2046 = 1552 x that are left with the tail.
  ASSERT_EQ(json.at("files").at(0).at("lines").size(), 489u);
  ASSERT_EQ(json.at("managers").size(), 1u);
  EXPECT_EQ(json.at("managers").at(0).at(0).get<std::string>(), std::string(1552, 'x'));
  EXPECT_EQ(json.at("managers").at(0).at(3).get<std::string>(), "the line");
}

class BadImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }

  static std::string sample(const std::string& name) {
    std::ifstream file(tools::SampleImages + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  /// Runs every file as one record of one trel-run, the good sample last; checks that each bad
  /// record failed alone, with a one-line message naming its file, and that nothing leaked.
  void expectEachRecordFailsAlone(const std::vector<std::string>& files, const std::string& good) {
    std::vector<std::string> args = {"--json",
                                     "--param",
                                     "Implementation=Example Operators",
                                     "--param",
                                     "Input Image Test=exists(ImageTag)",
                                     "--param",
                                     "Output Behavior=Create Sibling Image"};
    args.insert(args.end(), files.begin(), files.end());
    args.push_back(good);
    const ToolResult result = runTool(tools::Run, args);
    ASSERT_TRUE(result.status == 0 || result.status == 1) << result.status << " " << result.err;
    const Json json = jsonOf(result);
    ASSERT_TRUE(json.contains("records"));
    const Json& records = json.at("records");
    ASSERT_EQ(records.size(), files.size() + 1);
    int failed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i]);
      if (records[i].at("error").is_null()) {
        // A corruption the format does not notice still gives a processed picture.
        EXPECT_EQ(records[i].at("outcome").get<double>(), 1);
        continue;
      }
      ++failed;
      const std::string error = records[i].at("error").get<std::string>();
      EXPECT_EQ(error.rfind("Cannot read image file \"" + files[i] + "\": ", 0), 0u) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      EXPECT_TRUE(records[i].at("tree").is_null());
    }
    EXPECT_EQ(result.status, failed > 0 ? 1 : 0);
    EXPECT_EQ(records[files.size()].at("outcome").get<double>(), 1) << "the good file after them";
    EXPECT_EQ(json.at("leaks").size(), 0u);
    failures = failed;
  }

  TempDirectory directory;
  int failures = 0;
};

TEST_F(BadImageFiles, EveryTruncationOfAPngAndAPgmFailsItsRecordAlone) {
  std::vector<std::string> files;
  const std::string png = sample("scan1.png");
  ASSERT_GT(png.size(), 50u);
  for (std::size_t length = 0; length < png.size(); ++length) {
    files.push_back(
        directory.write("png-" + std::to_string(length) + ".png", png.substr(0, length)));
  }
  const std::string pgm = sample("scan2.pgm");
  ASSERT_GT(pgm.size(), 1000u);
  // Every cut inside the text header and the first rows, then every 61st byte.
  for (std::size_t length = 0; length < pgm.size(); length += length < 200 ? 1 : 61) {
    files.push_back(
        directory.write("pgm-" + std::to_string(length) + ".pgm", pgm.substr(0, length)));
  }
  expectEachRecordFailsAlone(files, tools::SampleImages + "/scan1.png");
  EXPECT_EQ(failures, static_cast<int>(files.size())) << "a truncated picture was accepted";
}

TEST_F(BadImageFiles, CorruptedBytesGiveAMessageOrAPicture) {
  std::vector<std::string> files;
  std::mt19937 random(13);
  for (const char* name : {"scan1.png", "colour.png", "scan16.png", "scan2.pgm"}) {
    const std::string good = sample(name);
    ASSERT_FALSE(good.empty()) << name;
    // Each of the first 64 bytes flipped, then random bytes overwritten in random places.
    for (std::size_t at = 0; at < 64 && at < good.size(); ++at) {
      std::string bad = good;
      bad[at] = static_cast<char>(~bad[at]);
      files.push_back(directory.write(std::to_string(files.size()) + "-" + name, bad));
    }
    for (int i = 0; i < 40; ++i) {
      std::string bad = good;
      for (int n = 0; n < 4; ++n) bad[random() % bad.size()] = static_cast<char>(random());
      files.push_back(directory.write(std::to_string(files.size()) + "-" + name, bad));
    }
  }
  files.push_back(directory.write("huge.pgm", "P5\n65535 65535\n255\n" + std::string(100, 'x')));
  files.push_back(directory.write("empty.png", ""));
  files.push_back(directory.write("text.png", "not a picture at all\n"));
  expectEachRecordFailsAlone(files, tools::SampleImages + "/scan2.pgm");
  EXPECT_GT(failures, static_cast<int>(files.size()) / 2);
}

}  // namespace
