// Checking an earlier report against the records of the run that resumes it.
#include "run/ResumePoint.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "run/InputError.h"
#include "run/Json.h"
#include "run/RecordReport.h"

namespace trel::run {

namespace {

const char* const kElsewhere = "; give another --output, or leave out --resume to start afresh";

// Counts bytes as well as lines while reading, because the caller needs the offset at which the
// file can be cut. Both references must outlive the object.
class ReportLines {
 public:
  ReportLines(const std::string& path, std::ifstream& file) : m_path(path), m_file(file) {}

  /// The next complete line; false at the end or at a last line without its line end, which a
  /// run that was killed while writing it leaves.
  bool next(std::string& line) {
    m_start = m_end;
    // A last line without its line end still reads successfully but sets eof, so eof is tested
    // too; the fragment is then neither counted nor added to m_end.
    if (!std::getline(m_file, line) || m_file.eof()) return false;
    ++m_number;
    // getline drops the line end, hence the 1: after "abc" and "de", m_end is 4 + 3 = 7. This
    // matches the file since it is opened in binary mode.
    m_end += line.size() + 1;
    return true;
  }
  bool atEnd() { return m_file.peek() == std::char_traits<char>::eof(); }

  std::uint64_t start() const { return m_start; }
  std::uint64_t end() const { return m_end; }

  [[noreturn]] void refuse(const std::string& problem) const {
    throw InputError("--resume: " + m_path + ", line " + std::to_string(m_number) + ": " + problem);
  }

 private:
  const std::string& m_path;
  std::ifstream& m_file;
  std::size_t m_number = 0;
  std::uint64_t m_start = 0;
  std::uint64_t m_end = 0;
};

// Takes one record from `records` for each line checked. That is what leaves the source standing
// at the first record still to run.
void checkRecordLine(const ReportLines& lines, const Json& line, RecordSource& records) {
  RecordSpec expected;
  if (!records.next(expected)) {
    lines.refuse("holds more records than this run has" + std::string(kElsewhere));
  }
  const Json inputs = recordInputs(expected);
  // The inputs are compared as well as the index, since two different lists both have a record 0.
  // A line without inputs compares as null.
  if (line.at("index") != Json(expected.index) || line.value("inputs", Json()) != inputs) {
    lines.refuse("record " + line.at("index").dump() + " " + line.value("inputs", Json()).dump() +
                 " is not the record this run has next, record " + std::to_string(expected.index) +
                 " " + inputs.dump() + ": the file comes from another records list or shard" +
                 kElsewhere);
  }
}

void checkClosingObject(const ReportLines& lines, const Json& line, const Shard& shard) {
  const Json& part = line.at("shard");
  if (part.at("part") != Json(shard.part) || part.at("count") != Json(shard.count)) {
    lines.refuse("the report is of --shard " + part.at("part").dump() + "/" +
                 part.at("count").dump() + ", not " + std::to_string(shard.part) + "/" +
                 std::to_string(shard.count) + kElsewhere);
  }
}

bool isRecordLine(const Json& line) {
  return line.is_object() && line.contains("index");
}

bool isClosingObject(const Json& line) {
  return line.is_object() && line.contains("summary") && line.contains("shard");
}

}  // namespace

ResumePoint findResumePoint(const std::string& path, RecordSource& records, const Shard& shard) {
  ResumePoint point;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    // No file means a fresh start: the point returned keeps 0 bytes and an empty tally, and no
    // record has been taken from `records`.
    if (errno == ENOENT) return point;
    throw InputError("--resume: cannot read " + path + ": " + std::strerror(errno));
  }
  ReportLines lines(path, file);
  std::string text;
  while (lines.next(text)) {
    const Json line = Json::parse(text, nullptr, false);
    // Text that does not parse is forgiven on the last line alone. Elsewhere it falls through to
    // the record check below, which refuses it.
    if (line.is_discarded() && lines.atEnd()) break;  // cut while it was written
    // The loop ends here without moving keepBytes, so the old closing object is cut off and the
    // resumed run can write its own after the new records.
    if (isClosingObject(line)) {
      checkClosingObject(lines, line, shard);
      if (!lines.atEnd())
        lines.refuse("the closing object is not the last line" + std::string(kElsewhere));
      break;
    }
    if (!isRecordLine(line)) {
      lines.refuse("not a record of a trel-run --jsonl report" + std::string(kElsewhere));
    }
    checkRecordLine(lines, line, records);
    ++point.kept.records;
    ++(recordObjectFailed(line) ? point.kept.failed : point.kept.succeeded);
    // Moved after the line has passed its check, so keepBytes ends on a line boundary and agrees
    // with the tally in `kept`.
    point.keepBytes = lines.end();
  }
  return point;
}

}  // namespace trel::run
