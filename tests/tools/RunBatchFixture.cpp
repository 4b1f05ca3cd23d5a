// The shared support of trel-run's batch tests.
#include "tests/tools/RunBatchFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/Tools.h"

namespace trel::test {

// Builds the command lines and input records of the batch tests and turns what comes back, report
// text and output folders, into values that can be compared. The argument builders put fixed
// options before the caller's, and the two run methods pass the result to trel-run. Splitting text
// keeps blank lines, but a final line feed adds no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::map<std::string, std::string> filesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // Keyed by bare file name in a sorted map, two folders compare equal whatever their paths or
    // listing order.
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

void RunBatchFixture::SetUp() {
  if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
}

std::vector<std::string> RunBatchFixture::invertArgs(std::vector<std::string> args) {
  // Inserting in front keeps the caller's arguments last and in their order.
  args.insert(args.begin(),
              {"--param", "Implementation=Example Operators", "--param", "Input Image Tag=scan",
               "--param", "Output Behavior=Create Sibling Image"});
  return args;
}

std::vector<std::string> RunBatchFixture::recordComponentArgs(std::vector<std::string> args) {
  args.insert(args.begin(),
              {"--library", tools::RecordComponentPlugin, "--component", "Test.RecordComponent"});
  return args;
}

ToolResult RunBatchFixture::invert(std::vector<std::string> args, const std::string& input) const {
  return runTool(tools::Run, invertArgs(std::move(args)), input);
}

ToolResult RunBatchFixture::recordComponent(std::vector<std::string> args) const {
  return runTool(tools::Run, recordComponentArgs(std::move(args)));
}

std::string RunBatchFixture::mixedRecords(int count) const {
  std::string lines = "# mixed records\n";
  for (int i = 0; i < count; ++i) {
    const std::string name = "r" + std::to_string(i);
    std::filesystem::create_directories(directory.path(name));
    // The first test wins where both hold: i = 18 gives 18 % 5 = 3 and 18 % 7 = 4, and becomes a
    // record without a scan. Records 0 to 2 succeed, 3 lacks a scan and 4 names a file that is
    // never written.
    if (i % 5 == 3) {
      lines += directory.write(name + "/other.pgm", pgm(1, 1, {1})) + "\n";
    } else if (i % 7 == 4) {
      lines += directory.path(name + "/gone.pgm") + "\n";
    } else {
      // The cast wraps modulo 256, so i = 37 gives 259 - 256 = 3; values repeat only after 256
      // records.
      const auto value = static_cast<unsigned char>(i * 7);
      lines += directory.write(name + "/scan.pgm", pgm(2, 1, {value, 9})) + "\t" +
               directory.write(name + "/extra.pgm", pgm(1, 1, {value})) + "\n";
    }
    if (i % 6 == 0) lines += "\n";
  }
  return lines;
}

}  // namespace trel::test
