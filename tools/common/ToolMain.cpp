// The tools' shared main.
#include "tools/common/ToolMain.h"

#include <cstdio>
#include <algorithm>
#include <exception>
#include <string>

#include "run/ByteText.h"
#include "tools/common/StandardOutput.h"

namespace trel::tools {

namespace {

/// The longest line of a message shown whole: a message may quote a file, which can be large.
constexpr std::size_t kMaxShownLineBytes = 4096;

std::string boundedLines(const std::string& text) {
  std::string bounded;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::size_t length = end - start;
    bounded.append(text, start, std::min(length, kMaxShownLineBytes));
    if (length > kMaxShownLineBytes) {
      bounded += "... (" + std::to_string(length - kMaxShownLineBytes) + " more bytes)";
    }
    if (end < text.size()) bounded += '\n';
    start = end + 1;
  }
  return bounded;
}

}  // namespace

// Messages carry names and texts from outside (file names, files, arguments): escaped, they
// cannot act on the terminal, and bounded, they cannot flood it.
void printError(const char* name, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", name, boundedLines(run::terminalText(message)).c_str());
}

std::string versionText(const char* name) {
  return std::string(name) + " (trel-imaging) " TREL_VERSION "\n";
}

namespace {

int runBody(const char* name, const std::string& usage, int argc, char** argv,
            const std::function<int(const std::vector<std::string>&)>& body) {
  try {
    return body(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const HelpRequested&) {
    std::fputs(usage.c_str(), stdout);
    return EXIT_DONE;
  } catch (const VersionRequested&) {
    std::fputs(versionText(name).c_str(), stdout);
    return EXIT_DONE;
  } catch (const UsageError& e) {
    printError(name, e.what());
    std::fprintf(stderr, "Try '%s --help'.\n", name);
    return EXIT_USAGE;
  } catch (const std::exception& e) {
    printError(name, e.what());
    return EXIT_USAGE;
  } catch (...) {
    printError(name, "unexpected failure");
    return EXIT_USAGE;
  }
}

}  // namespace

int runTool(const char* name, const std::string& usage, int argc, char** argv,
            const std::function<int(const std::vector<std::string>&)>& body) {
  guardStandardOutput();
  const int status = runBody(name, usage, argc, argv, body);
  // Checked after the body, since output may sit in the stdio buffer until this flush; help text
  // is covered as well.
  const std::string problem = standardOutputProblem();
  if (problem.empty()) return status;
  printError(name, problem);
  // A failure status from the body is kept; only 0 is changed to 1.
  return status == EXIT_DONE ? EXIT_FAILED : status;
}

}  // namespace trel::tools
