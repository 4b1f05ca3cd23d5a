// The text form of an image header that `trel-header encode` reads: one name=value line per
// field, blank lines and lines starting with "#" ignored.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>

#include "run/HeaderImage.h"

namespace trel::tools {

/// A line that does not parse; the message names the line by number and text.
class HeaderTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The names the text takes, each group of them with the form of its values, in the header's
/// order: "headerFlag (0, 1, true, false), bitsPerPixel, ... (decimal integers), ...".
std::string headerTextNames();

/// Applies every line of `input` to the header of `image`, in order, each name being that of a
/// header field; a name given twice takes its last value. Blanks around names, values and list
/// items are ignored.
void applyHeaderText(std::istream& input, run::HeaderImage& image);

}  // namespace trel::tools
