// Standard output as the tools' report goes there: a report that cannot be written is a failure
// the tool says so on standard error, never a silent loss.
#pragma once

#include <string>

namespace trel::tools {

/// Called once before a tool does anything. When standard output is closed, /dev/null takes its
/// place, so that no file the tool opens later becomes descriptor 1 and receives the report.
void guardStandardOutput();

/// Flushes standard output; an empty text when everything written so far reached it, else
/// "cannot write the report to standard output: <reason>".
std::string standardOutputProblem();

}  // namespace trel::tools
