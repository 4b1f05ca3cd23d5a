// Reading a tool's command line with CLI11, by the tools' conventions: "--name VALUE" and
// "--name=VALUE", repeatable options that take one value each time, operands after the options
// or after "--", the tool's own usage text for --help and -h, and --version.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace trel::tools {

/// A command line with --help, -h and --version and nothing else yet.
class CommandLine {
 public:
  CommandLine();

  CLI::App& app() { return m_app; }

  /// An option that may be given many times, one value each time, kept in order.
  CLI::Option* addRepeatable(const std::string& name, std::vector<std::string>& values);

  /// Reads `args` (the arguments after the program name). Throws HelpRequested for --help or
  /// -h, VersionRequested for --version and UsageError, with the reader's message, for anything it
  /// cannot read.
  void parse(const std::vector<std::string>& args);

  /// After parse: the values of all of `options` together, in the order they were given.
  std::vector<std::string> valuesInOrder(const std::vector<const CLI::Option*>& options) const;

 private:
  CLI::App m_app;
};

/// NAME=VALUE split at the first "="; a missing "=" or an empty NAME is a UsageError that names
/// the option.
std::pair<std::string, std::string> splitAssignment(const std::string& option,
                                                    const std::string& text);

/// Every text split as splitAssignment splits it, in order.
std::vector<std::pair<std::string, std::string>> splitAssignments(
    const std::string& option, const std::vector<std::string>& texts);

}  // namespace trel::tools
