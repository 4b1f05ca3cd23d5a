// Handing out data records from the command line and from a records file.
#include "run/RecordSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

#include "run/InputError.h"

namespace trel::run {

namespace {

// Returns at least one part, so empty text gives one empty string, and neighbouring or trailing
// separators give empty parts: "a++b" split at '+' gives "a", "" and "b".
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool isRecordLine(const std::string& line) {
  return !line.empty() && line[0] != '#';
}

/// Reads one line without its line end (a CR before the LF goes too); false at the end.
bool readLine(std::streambuf& input, std::string& line, std::size_t limit) {
  line.clear();
  int c = input.sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  while (c != std::char_traits<char>::eof() && c != '\n') {
    if (line.size() == limit) return false;
    line.push_back(static_cast<char>(c));
    c = input.sbumpc();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

RecordSource::RecordSource(std::vector<std::string> operands, const std::string& recordsFile,
                           bool rootImage, Shard shard)
    : m_operands(std::move(operands)),
      m_recordsFile(recordsFile),
      m_rootImage(rootImage),
      m_shard(shard) {
  if (m_recordsFile == "-") {
    m_lines = &std::cin;
  } else if (!m_recordsFile.empty()) {
    // Opening a directory for reading can succeed on some platforms and fail only at the first
    // read, so a directory is left unopened and errno set by hand for the check below to report.
    struct stat status {};
    if (::stat(m_recordsFile.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      errno = EISDIR;
    else
      m_file.open(m_recordsFile, std::ios::binary);
    if (!m_file.is_open()) {
      throw InputError("cannot read the records file " + m_recordsFile + ": " +
                       std::strerror(errno));
    }
    m_lines = &m_file;
  }
  // Must follow the opening above, because the count depends on m_lines.
  m_listRecords = countListRecords();
  if (m_listRecords) {
    const std::size_t count = *m_listRecords;
    // Each shard gets the whole quotient, and the first `count % m_shard.count` shards one more.
    // With 10 records and 3 shards, part 0 holds 4 (0, 3, 6, 9) and part 1 holds 3 (1, 4, 7).
    m_total = count / m_shard.count + (count % m_shard.count > m_shard.part ? 1 : 0);
  }
}

std::optional<std::size_t> RecordSource::countListRecords() const {
  std::size_t count = m_operands.size();
  if (m_lines != nullptr) {
    // Standard input and pipes can be read only once, so counting them would use up the records
    // themselves.
    if (m_lines == &std::cin || !isRegularFile(m_recordsFile)) return std::nullopt;
    // A second stream does the counting, which leaves m_file at its start for next().
    std::ifstream file(m_recordsFile, std::ios::binary);
    std::string line;
    while (readLine(*file.rdbuf(), line, kMaxRecordLineBytes)) count += isRecordLine(line);
  }
  return count;
}

void RecordSource::select(IndexSelection indexes) {
  m_indexes = std::move(indexes);
  // Without a known count there is nothing to check the indexes against, and m_total stays empty.
  if (!m_listRecords || m_indexes.all()) return;
  // The empty list has its own message because the one below computes the count minus 1, which
  // would wrap around at 0.
  if (m_indexes.last() >= *m_listRecords && *m_listRecords == 0) {
    throw InputError("--indexes: the list has no records");
  }
  if (m_indexes.last() >= *m_listRecords) {
    throw InputError("--indexes: " + std::to_string(m_indexes.last()) +
                     " is beyond the list, whose " + std::to_string(*m_listRecords) +
                     " records have the indexes 0 to " + std::to_string(*m_listRecords - 1));
  }
  m_total = m_indexes.countIn(*m_listRecords, m_shard.part, m_shard.count);
}

std::optional<std::size_t> RecordSource::listRecords() const {
  // Once the source has run out, m_nextIndex equals the length of the whole list, since next()
  // also numbers the records it skips.
  if (m_exhausted) return m_nextIndex;
  return m_listRecords;
}

bool RecordSource::nextLine(std::string& line) {
  while (true) {
    // Counted before the line is judged, so blank lines and comments count too and the first line
    // is 1.
    ++m_lineNumber;
    if (!readLine(*m_lines->rdbuf(), line, kMaxRecordLineBytes)) {
      if (line.size() < kMaxRecordLineBytes) return false;
      throw InputError("the records file " + m_recordsFile + ", line " +
                       std::to_string(m_lineNumber) + ": longer than " +
                       std::to_string(kMaxRecordLineBytes) + " bytes");
    }
    if (!isRecordLine(line)) continue;
    // A path ends at its first NUL byte, so the file read would not be the one the line names.
    if (line.find('\0') != std::string::npos) {
      throw InputError("the records file " + m_recordsFile + ", line " +
                       std::to_string(m_lineNumber) +
                       ": holds a NUL byte, which no file name can; remove it from the line");
    }
    return true;
  }
}

void RecordSource::refuseLargeRecord(std::size_t files, bool fromLine) const {
  // next() has already moved m_nextIndex past the record being refused, hence the minus 1.
  const std::string where =
      fromLine ? "the records file " + m_recordsFile + ", line " + std::to_string(m_lineNumber)
               : "record " + std::to_string(m_nextIndex - 1);
  throw InputError(where + ": names " + std::to_string(files) + " image files, more than the " +
                   std::to_string(kMaxRecordFiles) +
                   " one record may have; split it into several records");
}

bool RecordSource::nextSource(std::string& source, bool& fromLine) {
  // Turns true for good once the last operand was handed out; from then on the records come from
  // the file, if there is one.
  fromLine = m_nextOperand == m_operands.size();
  if (!fromLine) {
    source = m_operands[m_nextOperand++];
    return true;
  }
  return m_lines != nullptr && nextLine(source);
}

bool RecordSource::next(RecordSpec& record) {
  std::string source;
  bool fromLine = false;
  while (nextSource(source, fromLine)) {
    // The index is taken before the shard and the selection are asked, so every shard numbers the
    // same list alike.
    const std::size_t index = m_nextIndex++;
    if (!m_shard.holds(index) || !m_indexes.holds(index)) continue;
    record.index = index;
    // With m_rootImage the text stays whole, even if it contains a '+' or a tab.
    record.files =
        m_rootImage ? std::vector<std::string>{source} : split(source, fromLine ? '\t' : '+');
    if (record.files.size() > kMaxRecordFiles) refuseLargeRecord(record.files.size(), fromLine);
    // Moved only now, because the split above still reads it.
    record.source = std::move(source);
    record.line = fromLine ? m_lineNumber : 0;
    record.place = fromLine ? m_recordsFile + ":" + std::to_string(m_lineNumber) : "";
    return true;
  }
  m_exhausted = true;
  return false;
}

}  // namespace trel::run
