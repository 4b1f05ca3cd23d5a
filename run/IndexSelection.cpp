// Reading and asking an index selection.
#include "run/IndexSelection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "run/InputError.h"

namespace trel::run {

namespace {

/// A whole decimal number, nothing else; false otherwise.
bool readNumber(const std::string& text, std::size_t& number) {
  if (text.empty() || text.size() > 18 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  number = std::stoull(text);
  return true;
}

/// `text` split at commas and blanks, empty pieces left out.
std::vector<std::string> piecesOf(const std::string& text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text + ",") {
    if (c == ',' || c == ' ' || c == '\t' || c == '\r') {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  return pieces;
}

}  // namespace

IndexSelection IndexSelection::parse(const std::string& text) {
  IndexSelection selection;
  selection.m_all = false;
  if (text.rfind('@', 0) == 0) {
    const std::string path = text.substr(1);
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
      throw InputError("--indexes: cannot read " + path + ": " + std::strerror(errno));
    }
    std::size_t number = 0;
    for (std::string line; std::getline(file, line);) {
      ++number;
      const std::string where = path + ", line " + std::to_string(number);
      for (const std::string& piece : piecesOf(line.substr(0, line.find('#')))) {
        selection.addPiece(piece, where);
      }
    }
  } else {
    const std::vector<std::string> pieces = piecesOf(text);
    if (pieces.empty()) throw InputError("--indexes needs indexes, such as 0-9,12, or @FILE");
    for (const std::string& piece : pieces) selection.addPiece(piece, "--indexes");
  }
  if (selection.m_ranges.empty())
    throw InputError("--indexes: " + text.substr(1) + " lists no index");
  selection.normalise();
  return selection;
}

void IndexSelection::addPiece(const std::string& piece, const std::string& where) {
  const std::size_t dash = piece.find('-');
  std::size_t first = 0;
  std::size_t last = 0;
  const bool read = dash == std::string::npos ? readNumber(piece, first) && readNumber(piece, last)
                                              : readNumber(piece.substr(0, dash), first) &&
                                                    readNumber(piece.substr(dash + 1), last);
  if (!read || last < first) {
    throw InputError(where + ": \"" + piece +
                     "\" is no index or range; write N or FIRST-LAST, such as 7 or 0-99");
  }
  m_ranges.emplace_back(first, last);
}

void IndexSelection::normalise() {
  std::sort(m_ranges.begin(), m_ranges.end());
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (const auto& range : m_ranges) {
    if (!merged.empty() && range.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  m_ranges = std::move(merged);
}

bool IndexSelection::holds(std::size_t index) const {
  if (m_all) return true;
  if (m_cursor > 0 && index <= m_ranges[m_cursor - 1].second) {
    // Asked out of order: find the range again.
    m_cursor = static_cast<std::size_t>(
        std::lower_bound(m_ranges.begin(), m_ranges.end(), index,
                         [](const auto& range, std::size_t at) { return range.second < at; }) -
        m_ranges.begin());
  }
  while (m_cursor < m_ranges.size() && m_ranges[m_cursor].second < index) ++m_cursor;
  return m_cursor < m_ranges.size() && m_ranges[m_cursor].first <= index;
}

std::size_t IndexSelection::countIn(std::size_t limit, std::size_t part, std::size_t count) const {
  // How many indexes below `end` are part `part` of `count`.
  const auto below = [&](std::size_t end) { return end > part ? (end - part - 1) / count + 1 : 0; };
  std::size_t selected = 0;
  for (const auto& [first, last] : m_ranges) {
    if (first >= limit) break;
    selected += below(std::min(last + 1, limit)) - below(first);
  }
  return selected;
}

std::string IndexSelection::text() const {
  std::string text;
  for (const auto& [first, last] : m_ranges) {
    if (!text.empty()) text += ',';
    text += std::to_string(first);
    if (last != first) {
      // Appended in two steps: g++ -O3 warns wrongly of overlap in "-" + std::to_string(...).
      text += '-';
      text += std::to_string(last);
    }
  }
  return text;
}

}  // namespace trel::run
