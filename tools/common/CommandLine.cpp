// The tools' command-line reading.
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <map>

#include "tools/common/ToolMain.h"

namespace trel::tools {

// Wraps a CLI11 parser so that its outcomes reach a tool as HelpRequested, VersionRequested or
// UsageError. Options are added through app() or addRepeatable before parse runs; valuesInOrder
// reads the parser's record afterwards and so needs a finished parse.
CommandLine::CommandLine() {
  // The tools print their own usage text; CLI11's generated help would differ from it.
  m_app.set_help_flag("-h,--help");
  // parse answers the flag with VersionRequested and does not use the text given here.
  m_app.set_version_flag("--version", std::string());
}

CLI::Option* CommandLine::addRepeatable(const std::string& name, std::vector<std::string>& values) {
  // Otherwise a vector option would also swallow the arguments after its value: in "--library a
  // b", b would become a second library.
  return m_app.add_option(name, values)->allow_extra_args(false);
}

void CommandLine::parse(const std::vector<std::string>& args) {
  // CLI11 takes this vector last argument first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    m_app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    throw HelpRequested();
  } catch (const CLI::CallForVersion&) {
    throw VersionRequested();
  } catch (const CLI::ExtrasError& e) {
    // The separator "--" can be among the leftovers; skipping it lets the message name the
    // argument that was not understood.
    for (const std::string& extra : m_app.remaining()) {
      if (extra != "--") throw UsageError("unknown option " + extra);
    }
    throw UsageError(e.what());
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
}

std::vector<std::string> CommandLine::valuesInOrder(
    const std::vector<const CLI::Option*>& options) const {
  std::map<const CLI::Option*, std::size_t> taken;
  std::vector<std::string> values;
  for (const CLI::Option* parsed : m_app.parse_order()) {
    if (std::find(options.begin(), options.end(), parsed) == options.end()) continue;
    // The counter per option picks its next value: "--a 1 --b 2 --a 3" gives 1, 2, 3.
    values.push_back(parsed->results().at(taken[parsed]++));
  }
  return values;
}

std::pair<std::string, std::string> splitAssignment(const std::string& option,
                                                    const std::string& text) {
  const std::size_t equals = text.find('=');
  // "A=B=C" splits into A and "B=C", and "A=" has an empty value, but "=x" is refused.
  if (equals == std::string::npos || equals == 0) {
    throw UsageError(option + " needs NAME=VALUE, not \"" + text + "\"");
  }
  return {text.substr(0, equals), text.substr(equals + 1)};
}

std::vector<std::pair<std::string, std::string>> splitAssignments(
    const std::string& option, const std::vector<std::string>& texts) {
  std::vector<std::pair<std::string, std::string>> assignments;
  for (const std::string& text : texts) assignments.push_back(splitAssignment(option, text));
  return assignments;
}

}  // namespace trel::tools
