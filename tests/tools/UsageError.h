// The shape every tool gives a usage error: exit status 2, nothing on standard output, and on
// standard error one line that says what is wrong and one that points to --help.
#pragma once

#include <string>

#include "tests/tools/ToolProcess.h"

namespace trel::test {

/// Fails the test unless `result` is a usage error of the tool named `tool` (such as "trel-run").
void expectUsageError(const ToolResult& result, const std::string& tool);

}  // namespace trel::test
