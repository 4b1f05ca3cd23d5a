// What every tool's main shares: the usage and help conventions and the exit statuses they give.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/InputError.h"

namespace trel::tools {

/// Exit statuses shared by the tools.
enum ExitStatus : int { EXIT_DONE = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

/// Bad usage: the tool prints the message and where to read its usage on standard error and
/// exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// --help: the tool prints its usage on standard output and exits 0.
class HelpRequested {};

/// --version: the tool prints its name, the project's name and version on standard output and
/// exits 0.
class VersionRequested {};

/// An input the tool cannot use at all: the message goes to standard error, exit status 2.
using trel::run::InputError;

/// Runs `body` with the arguments after the program name and turns the exceptions above, and
/// any other that escapes, into their message and exit status. `usage` is the full usage text,
/// printed for --help; a usage error prints one line and points to --help instead, so that the
/// error is not buried under the help.
/// A report that did not reach standard output turns success into exit status 1, with a message.
int runTool(const char* name, const std::string& usage, int argc, char** argv,
            const std::function<int(const std::vector<std::string>&)>& body);

/// Writes "<tool>: <message>" and a line end on standard error.
void printError(const char* name, const std::string& message);

/// What --version prints: "<tool> (trel-imaging) <version>" and a line end.
std::string versionText(const char* name);

}  // namespace trel::tools
