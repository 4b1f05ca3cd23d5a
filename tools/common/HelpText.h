// Help texts that the tools compose from the library's data: paragraphs and option lines
// wrapped to the width the tools' usage texts keep.
#pragma once

#include <string>
#include <string_view>

namespace trel::tools {

/// The longest line of a usage text.
inline constexpr std::size_t kHelpWidth = 90;

/// `text` broken at blanks into lines of at most kHelpWidth characters, the first starting with
/// `lead` as it is and the others with `indent`; every line ends with a line feed. A word longer
/// than a line stands alone on its line.
std::string wrappedText(std::string_view text, std::string_view lead = "",
                        std::string_view indent = "");

/// The lines of one option: "  OPTION" padded to the description's column, then the
/// description wrapped under that column.
std::string optionHelp(std::string_view option, std::string_view description);

}  // namespace trel::tools
