// The data records of a run, one at a time: the RECORD operands first, then the lines of the
// records file, of which only the records of the chosen shard are handed out.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "run/IndexSelection.h"

namespace trel::run {

/// One data record to build: its index in the whole list, the text it came from, its image files.
struct RecordSpec {
  std::size_t index = 0;
  std::string source;
  std::vector<std::string> files;
  /// The records file's line it came from, counting every line (blank lines and comments
  /// too); 0 for a RECORD operand.
  std::size_t line = 0;
  /// "FILE:LINE" for a line of a records file ("-:LINE" for standard input); empty for an
  /// operand.
  std::string place;
};

/// --shard K/N: the records whose index modulo `count` is `part`.
struct Shard {
  std::size_t part = 0;
  std::size_t count = 1;

  bool holds(std::size_t index) const { return index % count == part; }
};

/// The longest line the records file may have.
inline constexpr std::size_t kMaxRecordLineBytes = std::size_t{1} << 20;

/// The most image files one record may name: every image of a record is in memory at once, and
/// a worker may hold two records, so a record's size is bounded by its count of files too.
inline constexpr std::size_t kMaxRecordFiles = 10000;

class RecordSource {
 public:
  /// `recordsFile` is empty for none and "-" for standard input. With `rootImage` a record is one
  /// file, else FILE[+FILE...] for an operand and tab-separated files for a line. Raises
  /// InputError when the records file cannot be opened.
  RecordSource(std::vector<std::string> operands, const std::string& recordsFile, bool rootImage,
               Shard shard);
  RecordSource(const RecordSource&) = delete;
  RecordSource& operator=(const RecordSource&) = delete;

  /// Hands out only the records of the shard that `indexes` selects. Raises InputError when the
  /// list is known to end before the last index selected.
  void select(IndexSelection indexes);

  /// The next record of the shard; false at the end. Raises InputError for a line that is too
  /// long or a file that cannot be read on.
  bool next(RecordSpec& record);
  /// How many records the shard holds, when that is known before reading them (not for
  /// standard input or a pipe).
  std::optional<std::size_t> total() const { return m_total; }
  /// How many records the whole list holds, every shard together: known beforehand as total()
  /// is, or once every record was read.
  std::optional<std::size_t> listRecords() const;

 private:
  bool nextSource(std::string& source, bool& fromLine);
  [[noreturn]] void refuseLargeRecord(std::size_t files, bool fromLine) const;
  bool nextLine(std::string& line);
  std::optional<std::size_t> countListRecords() const;

  std::vector<std::string> m_operands;
  std::string m_recordsFile;
  bool m_rootImage;
  Shard m_shard;
  IndexSelection m_indexes;
  std::size_t m_nextOperand = 0;
  std::size_t m_nextIndex = 0;
  std::size_t m_lineNumber = 0;
  std::ifstream m_file;
  std::istream* m_lines = nullptr;
  bool m_exhausted = false;
  std::optional<std::size_t> m_listRecords;
  std::optional<std::size_t> m_total;
};

}  // namespace trel::run
