// Wrapping help texts.
#include "tools/common/HelpText.h"

#include <algorithm>

namespace trel::tools {

namespace {

/// Where descriptions start in an option line, as in every tool's option list.
constexpr std::size_t kDescriptionColumn = 24;

}  // namespace

// Fills lines greedily, word by word; runs of blanks between words shrink to one. The first word
// follows `lead` directly, so a lead has to bring its own blank.
std::string wrappedText(std::string_view text, std::string_view lead, std::string_view indent) {
  std::string wrapped(lead);
  std::size_t lineLength = lead.size();
  bool lineEmpty = true;
  std::size_t start = text.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    // The last word has no blank after it; find then gives npos, which min cuts to the text's
    // size.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the joining blank: at length 84 a word of 5 still fits (90), one of 6 moves down.
    if (!lineEmpty && lineLength + 1 + word.size() > kHelpWidth) {
      wrapped += '\n';
      wrapped += indent;
      lineLength = indent.size();
    } else if (!lineEmpty) {
      wrapped += ' ';
      ++lineLength;
    }
    wrapped += word;
    lineLength += word.size();
    lineEmpty = false;
    start = text.find_first_not_of(' ', end);
  }
  return wrapped + '\n';
}

std::string optionHelp(std::string_view option, std::string_view description) {
  std::string lead = "  " + std::string(option);
  // "--master PATH" makes a lead of 15, padded to 24; a lead of 30 grows to 31, keeping one blank
  // before the description.
  lead.resize(std::max(lead.size() + 1, kDescriptionColumn), ' ');
  return wrappedText(description, lead, std::string(kDescriptionColumn, ' '));
}

}  // namespace trel::tools
