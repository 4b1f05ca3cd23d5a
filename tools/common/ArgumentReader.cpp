// The tools' argument reader.
#include "tools/common/ArgumentReader.h"

#include "tools/common/ToolMain.h"

namespace trel::tools {

// Walks the argument list with one cursor, m_next. The flag and value methods advance it when the
// current argument is theirs; otherwise they return false and leave it in place, so a caller can
// try them in turn. takeOperand belongs last in that loop, because it throws for an option that
// nothing before it took. Once "--" has been taken, flags and values stop matching and everything
// left is an operand, even a second "--".
bool ArgumentReader::takeFlag(const char* name) {
  if (done() || m_optionsEnded || m_args[m_next] != name) return false;
  ++m_next;
  return true;
}

void ArgumentReader::takeHelp() {
  if (takeFlag("--help") || takeFlag("-h")) throw HelpRequested();
}

bool ArgumentReader::takeValue(const char* name, std::string& value) {
  if (done() || m_optionsEnded) return false;
  const std::string& arg = m_args[m_next];
  const std::string option(name);
  if (arg == option) {
    if (m_next + 1 >= m_args.size()) throw UsageError(option + " needs a value");
    value = m_args[m_next + 1];
    m_next += 2;
    return true;
  }
  // Comparing with the "=" included keeps "--output=x" from matching "--out", while "--out="
  // matches and gives an empty value.
  if (arg.compare(0, option.size() + 1, option + "=") == 0) {
    value = arg.substr(option.size() + 1);
    ++m_next;
    return true;
  }
  return false;
}

bool ArgumentReader::takeEndOfOptions() {
  if (!takeFlag("--")) return false;
  m_optionsEnded = true;
  return true;
}

std::string ArgumentReader::takeOperand() {
  // The index is not checked, so done() must be false here. A lone "-" passes as an operand.
  const std::string& arg = m_args[m_next++];
  if (!m_optionsEnded && arg.size() > 1 && arg[0] == '-') {
    throw UsageError("unknown option " + arg);
  }
  return arg;
}

std::pair<std::string, std::string> splitAssignment(const std::string& option,
                                                    const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    throw UsageError(option + " needs NAME=VALUE, not \"" + text + "\"");
  }
  return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace trel::tools
