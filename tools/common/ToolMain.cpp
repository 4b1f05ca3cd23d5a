// The tools' shared main.
#include "tools/common/ToolMain.h"

#include <cstdio>
#include <exception>

#include "tools/common/StandardOutput.h"

namespace trel::tools {

void printError(const char* name, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", name, message.c_str());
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
  const std::string problem = standardOutputProblem();
  if (problem.empty()) return status;
  printError(name, problem);
  return status == EXIT_DONE ? EXIT_FAILED : status;
}

}  // namespace trel::tools
