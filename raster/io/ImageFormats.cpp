// Lookups and lists over the table of image file formats.
#include "raster/io/ImageFormats.h"

namespace trel::raster {

const ImageFormatFacts* imageFormatChosen(std::string_view choice) {
  for (const ImageFormatFacts& facts : kImageFormats) {
    if (choice == facts.choice) return &facts;
  }
  return nullptr;
}

std::string wordList(const std::vector<std::string>& items, std::string_view conjunction) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Appended piece by piece: g++ 12 at -O3 takes `" " + std::string` for an overlapping copy.
    if (i > 0 && i + 1 == items.size()) {
      text += ' ';
      text += conjunction;
      text += ' ';
    } else if (i > 0) {
      text += ", ";
    }
    text += items[i];
  }
  return text;
}

std::vector<std::string> formatChoices(bool onlyStacks) {
  std::vector<std::string> choices;
  for (const ImageFormatFacts& facts : kImageFormats) {
    if (!onlyStacks || facts.holdsStacks) choices.emplace_back(facts.choice);
  }
  return choices;
}

}  // namespace trel::raster
