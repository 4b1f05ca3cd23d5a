// --indexes: the records of the whole list to run, by their indexes, so that a run can redo just
// the records another run is missing while they keep their real indexes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace trel::run {

class IndexSelection {
 public:
  /// Every index.
  IndexSelection() = default;

  /// "3", "0-9" and lists of them separated by commas (or, in a file, blanks and lines); "@FILE"
  /// reads the list from FILE, where "#" starts a comment. Raises InputError, naming the piece
  /// (and the file and line), for anything else.
  static IndexSelection parse(const std::string& text);

  bool all() const { return m_all; }
  /// Whether `index` is selected. Asked with rising indexes it takes constant time.
  bool holds(std::size_t index) const;
  /// The ranges, first and last index each, rising and apart: "0-3,5".
  std::string text() const;
  /// The largest index selected; only for a selection that is not all().
  std::size_t last() const { return m_ranges.back().second; }
  /// How many indexes below `limit` are selected and in `shard`.
  std::size_t countIn(std::size_t limit, std::size_t part, std::size_t count) const;

 private:
  void addPiece(const std::string& piece, const std::string& where);
  void normalise();

  bool m_all = true;
  std::vector<std::pair<std::size_t, std::size_t>> m_ranges;
  mutable std::size_t m_cursor = 0;
};

}  // namespace trel::run
