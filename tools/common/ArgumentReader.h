// Reading a tool's command line one argument at a time: options with values ("--name VALUE" or
// "--name=VALUE"), flags, the help flags, and operands after them or after "--".
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace trel::tools {

class ArgumentReader {
 public:
  explicit ArgumentReader(std::vector<std::string> args) : m_args(std::move(args)) {}

  bool done() const { return m_next >= m_args.size(); }
  /// Throws HelpRequested when the current argument is "--help" or "-h".
  void takeHelp();
  /// True, moving on, when the current argument is the flag `name`.
  bool takeFlag(const char* name);
  /// True, moving on, when the current argument is the option `name`; its value (the next
  /// argument, or the text after "=") goes to `value`. A missing value is a UsageError.
  bool takeValue(const char* name, std::string& value);
  /// True, moving on, for "--": every argument after it is an operand.
  bool takeEndOfOptions();
  /// The current argument as an operand, moving on. An argument that looks like an option and
  /// comes before "--" is a UsageError naming it.
  std::string takeOperand();

 private:
  std::vector<std::string> m_args;
  std::size_t m_next = 0;
  bool m_optionsEnded = false;
};

/// NAME=VALUE split at the first "="; a missing "=" or an empty NAME is a UsageError that names
/// the option.
std::pair<std::string, std::string> splitAssignment(const std::string& option,
                                                    const std::string& text);

}  // namespace trel::tools
