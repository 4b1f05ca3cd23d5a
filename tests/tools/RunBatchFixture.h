// What the tests of trel-run over many records share: the report's lines, the files of an --out
// folder, records that mix successes with failures, and trel-run with the inverting component or
// with the test component.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolProcess.h"

namespace trel::test {

std::vector<std::string> linesOf(const std::string& text);

/// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> filesIn(const std::string& folder);

class RunBatchFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  /// The options that make trel-run invert the image tagged "scan" of each record into a
  /// sibling, followed by `args`.
  static std::vector<std::string> invertArgs(std::vector<std::string> args);
  /// The options that make trel-run use the test component of tools::RecordComponentPlugin,
  /// followed by `args`.
  static std::vector<std::string> recordComponentArgs(std::vector<std::string> args);

  ToolResult invert(std::vector<std::string> args, const std::string& input = "") const;
  ToolResult recordComponent(std::vector<std::string> args) const;

  /// `count` records that mix successes with records that raise: a scan (its pixels differ from
  /// record to record), a record without a scan, a file that is not there.
  std::string mixedRecords(int count) const;

  TempDirectory directory;
};

}  // namespace trel::test
