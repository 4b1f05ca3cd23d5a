// Merging shard reports by index.
#include "run/ShardMerge.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <queue>

#include "run/IndexSelection.h"
#include "run/InputError.h"
#include "run/Json.h"

namespace trel::run {

namespace {

/// The last line of the file when it is a whole line (it ends with a line end), else empty.
std::string lastWholeLine(std::ifstream& file) {
  // Reads backwards from the end so that a large report need not be read through twice. The tail
  // starts at 4096 bytes and doubles until it holds a whole line: with 10000 bytes and a last line
  // of 5000, the first read starts at 5904 and finds no earlier line end, the second starts at
  // 1808 and does.
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  std::string tail;
  for (std::streamoff chunk = 4096; size > 0; chunk *= 2) {
    const std::streamoff start = std::max<std::streamoff>(0, size - chunk);
    tail.assign(static_cast<std::size_t>(size - start), '\0');
    file.seekg(start);
    file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (tail.back() != '\n') return "";
    // The search starts before the final line end, which would otherwise be found itself. For "a",
    // "bc" the tail has 5 bytes and the earlier line end is at 1, so 5 - 1 - 2 = 2 characters from
    // position 2 give "bc".
    const std::size_t previous = tail.find_last_of('\n', tail.size() - 2);
    if (previous != std::string::npos) return tail.substr(previous + 1, tail.size() - previous - 2);
    // The whole file has been read and holds a single line.
    if (start == 0) return tail.substr(0, tail.size() - 1);
  }
  return "";
}

bool isClosingObject(const Json& line) {
  return line.is_object() && line.contains("summary") && line.contains("shard") &&
         line.at("shard").is_object();
}

/// One report being read: the record line at its head. Its closing object is read first, from
/// the end of the file, so that each record can be checked against the shard it states.
class ReportReader {
 public:
  ReportReader(std::string path, MergeResult& result) : m_path(std::move(path)), m_result(result) {
    m_file.open(m_path, std::ios::binary);
    if (!m_file.is_open()) {
      throw InputError("cannot read " + m_path + ": " + std::strerror(errno));
    }
    // Parsing without exceptions turns an empty or broken last line into a discarded value, which
    // isClosingObject rejects. Such a report is still merged; what it lacks is noted as a problem
    // later.
    const Json last = Json::parse(lastWholeLine(m_file), nullptr, false);
    m_file.clear();
    m_file.seekg(0);
    // Without a closing object the defaults stay, part 0 of 1, and since index % 1 is 0 they
    // accept every index.
    if (!isClosingObject(last)) return;
    m_closing = last;
    const Json& shard = last.at("shard");
    m_part = shard.value("part", std::size_t{0});
    // At least 1, because takeRecord divides by it.
    m_count = std::max<std::size_t>(1, shard.value("count", std::size_t{1}));
    if (shard.value("indexes", Json()).is_string()) {
      m_indexes = IndexSelection::parse(shard.at("indexes").get<std::string>());
    }
  }

  /// Reads up to the next record line; false once the report holds no more records.
  bool advance() {
    std::string text;
    if (m_done || !std::getline(m_file, text)) return false;
    ++m_line;
    // Like a resumed run, this takes a last line without its line end as cut, even if it would
    // parse. m_cut keeps finish() from also reporting the absent closing object.
    if (m_file.eof()) {
      m_cut = true;
      return stop(
          "the last line is cut: the run was killed while writing it; finish it with "
          "trel-run --resume");
    }
    const Json line = Json::parse(text, nullptr, false);
    if (isClosingObject(line)) {
      // The closing object normally ends the report silently: the empty reason makes stop() add no
      // problem. Lines after it are reported and not read.
      m_reachedClosing = true;
      return stop(
          m_file.peek() == std::char_traits<char>::eof() ? "" : "lines follow the closing object");
    }
    if (!line.is_object() || !line.contains("index") || !line.at("index").is_number_unsigned()) {
      return stop("not a record line of a trel-run --jsonl report");
    }
    // The line is handed on as the text that was read, not formatted again from the parsed object,
    // so the merged output repeats it unchanged.
    return takeRecord(line.at("index").get<std::size_t>(), std::move(text));
  }

  /// After the last record: what the report lacks at its end.
  void finish() {
    if (!m_reachedClosing && !m_cut) {
      problem("no closing object: the run did not end; finish it with trel-run --resume");
    } else if (m_reachedClosing && m_closing.value("interrupted", false)) {
      problem("the run was interrupted; finish it with trel-run --resume");
    }
  }

  std::size_t index() const { return m_index; }
  const std::string& text() const { return m_text; }
  /// Null when the report does not end with its closing object.
  const Json& closing() const { return m_closing; }
  const std::string& path() const { return m_path; }

 private:
  bool takeRecord(std::size_t index, std::string text) {
    // m_seen is needed because m_index starts at 0: without it a first record with index 0 would
    // look like a repeat. Going on after a step back would break the merge, which needs each
    // report in strictly rising order, so reading stops here.
    if (m_seen && index <= m_index) {
      return stop("record " + std::to_string(index) + " comes after record " +
                  std::to_string(m_index) + ": the report is not in index order");
    }
    // Reported, yet the record is still taken, so it fills its index in the output. For shard 1/4,
    // record 5 fits as 5 % 4 = 1, while record 6 gives 2 and is noted.
    if (index % m_count != m_part || (m_indexes && !m_indexes->holds(index))) {
      problem("record " + std::to_string(index) + " is not of the shard " + std::to_string(m_part) +
              "/" + std::to_string(m_count) +
              (m_indexes ? " and --indexes " + m_indexes->text() : "") +
              " that the closing object states");
    }
    m_seen = true;
    m_index = index;
    m_text = std::move(text);
    return true;
  }

  /// Reads no further, with `why` as a problem unless it is empty.
  bool stop(const std::string& why) {
    if (!why.empty()) problem(why);
    m_done = true;
    return false;
  }

  void problem(const std::string& what) {
    // The number is that of the last line read, so a problem found by finish() points at where the
    // report ends.
    m_result.problems.push_back(m_path + ", line " + std::to_string(m_line) + ": " + what);
  }

  std::string m_path;
  // Shared by all readers and the merge, so problems collect in one list in the order they are
  // found. It must outlive the reader.
  MergeResult& m_result;
  std::ifstream m_file;
  Json m_closing;
  std::size_t m_part = 0;
  std::size_t m_count = 1;
  std::optional<IndexSelection> m_indexes;
  std::size_t m_line = 0;
  bool m_seen = false;
  bool m_cut = false;
  bool m_done = false;
  bool m_reachedClosing = false;
  // The head record's index and line, meaningful after advance() has returned true; the next
  // successful advance() overwrites both.
  std::size_t m_index = 0;
  std::string m_text;
};

/// The missing indexes, counted, the first named, and all of them written to a file if asked.
class MissingIndexes {
 public:
  MissingIndexes(MergeResult& result, std::FILE* file) : m_result(result), m_file(file) {}

  // Covers `first` up to but not including `end`: add(3, 6) adds 3, 4 and 5, and add(3, 3) adds
  // nothing. The merge calls it with rising ranges, which keeps both the file and the named
  // indexes in order.
  void add(std::size_t first, std::size_t end) {
    for (std::size_t index = first; index < end; ++index) {
      if (m_file != nullptr) std::fprintf(m_file, "%zu\n", index);
      // Tested before the count goes up, so the first kIndexesNamed indexes are named and later
      // ones are just counted, which bounds the message.
      if (m_result.missing < kIndexesNamed)
        m_named += (m_named.empty() ? "" : ", ") + std::to_string(index);
      ++m_result.missing;
    }
  }

  void report() const {
    if (m_result.missing == 0) return;
    std::string problem = std::to_string(m_result.missing) + " index" +
                          (m_result.missing == 1 ? " is" : "es are") + " missing: " + m_named;
    if (m_result.missing > kIndexesNamed) problem += ", ...";
    m_result.problems.push_back(problem + "; run them with trel-run --indexes");
  }

 private:
  MergeResult& m_result;
  std::FILE* m_file;
  std::string m_named;
};

struct Totals {
  std::size_t records = 0;
  std::size_t succeeded = 0;
  std::size_t failed = 0;
  double seconds = 0;
  Json leaks = Json::object();
};

// Adds what the closing objects state, not what the merge wrote. Two reports of 3 records that
// share one index give 6 records in the summary but 5 in the merge counts.
void addClosing(Totals& totals, const Json& closing) {
  const Json& summary = closing.at("summary");
  totals.records += summary.value("records", std::size_t{0});
  totals.succeeded += summary.value("succeeded", std::size_t{0});
  totals.failed += summary.value("failed", std::size_t{0});
  if (summary.contains("seconds") && summary.at("seconds").is_number()) {
    totals.seconds += summary.at("seconds").get<double>();
  }
  const Json leaks = closing.value("leaks", Json::object());
  // Detectors are matched by name, so counts for the same name in several reports add up. A value
  // that is not an integer is passed over.
  for (const auto& [name, count] : leaks.items()) {
    if (count.is_number_integer())
      totals.leaks[name] = totals.leaks.value(name, 0L) + count.get<long>();
  }
}

/// Checks that the closing objects speak of one list and that each report's records belong to
/// its shard; gives the list's size (0 when none states it).
std::size_t checkedListSize(std::vector<std::unique_ptr<ReportReader>>& readers,
                            MergeResult& result) {
  std::optional<std::size_t> size;
  std::string sizeFrom;
  for (const auto& reader : readers) {
    const Json& closing = reader->closing();
    if (closing.is_null()) continue;
    const Json& listRecords = closing.at("shard").value("listRecords", Json());
    // A run that did not know its list's size states null, which neither sets the size nor
    // contradicts another report.
    if (!listRecords.is_number_unsigned()) continue;
    const std::size_t stated = listRecords.get<std::size_t>();
    // The first size stated stays the reference: after 100, a report stating 90 adds a problem and
    // the result remains 100.
    if (size && *size != stated) {
      result.problems.push_back(reader->path() + ": a list of " + std::to_string(stated) +
                                " records, but " + sizeFrom + " has " + std::to_string(*size) +
                                ": the reports are of different runs");
    } else if (!size) {
      size = stated;
      sizeFrom = reader->path();
    }
  }
  if (!size) result.problems.push_back("no closing object states the list's size");
  return size.value_or(0);
}

// complete() is evaluated here, so every problem must be in `result` before the call, or the
// output would claim a completeness the returned result denies.
void writeClosing(std::FILE* out, const Totals& totals, const MergeResult& result,
                  std::size_t reports) {
  const Json closing{
      {"leaks", totals.leaks},
      {"summary", Json{{"records", totals.records},
                       {"succeeded", totals.succeeded},
                       {"failed", totals.failed},
                       {"seconds", jsonNumber(totals.seconds)}}},
      {"shard",
       Json{{"part", 0}, {"count", 1}, {"listRecords", result.listRecords}, {"indexes", Json()}}},
      {"interrupted", false},
      {"merge", Json{{"reports", reports},
                     {"records", result.records},
                     {"missing", result.missing},
                     {"duplicates", result.duplicates},
                     {"complete", result.complete()}}}};
  std::fputs(formatJsonLine(closing).c_str(), out);
}

}  // namespace

MergeResult mergeShardReports(const std::vector<std::string>& reports, std::FILE* out,
                              std::FILE* missingFile) {
  MergeResult result;
  // The readers sit behind pointers and stay alive to the end, as their closing objects and paths
  // are needed after the last record.
  std::vector<std::unique_ptr<ReportReader>> readers;
  for (const std::string& path : reports) {
    readers.push_back(std::make_unique<ReportReader>(path, result));
  }
  using Head = std::pair<std::size_t, std::size_t>;  // index, reader
  // Ordered smallest first by index, then by reader number, so of two reports holding the same
  // index the one named earlier supplies the line. Each reader has at most one head in the queue.
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  const auto advance = [&](std::size_t reader) {
    if (readers[reader]->advance()) {
      heads.emplace(readers[reader]->index(), reader);
    } else {
      readers[reader]->finish();
    }
  };
  for (std::size_t reader = 0; reader < readers.size(); ++reader) advance(reader);
  MissingIndexes missing(result, missingFile);
  std::string duplicatesNamed;
  // One past the last index written. As heads come out in rising order, an index below it is
  // already in the output and one above it leaves a gap. With A holding 0 and 3 and B holding 0
  // and 1: A's 0 is written, B's 0 is a duplicate, 1 is written, then 3 makes 2 missing.
  std::size_t next = 0;
  while (!heads.empty()) {
    const auto [index, reader] = heads.top();
    heads.pop();
    if (index < next) {
      if (result.duplicates++ < kIndexesNamed) {
        duplicatesNamed += (duplicatesNamed.empty() ? "" : ", ") + std::to_string(index) + " (" +
                           readers[reader]->path() + ")";
      }
    } else {
      missing.add(next, index);
      std::fputs(readers[reader]->text().c_str(), out);
      std::fputc('\n', out);
      ++result.records;
      next = index + 1;
    }
    // Has to follow the writing above, because advancing replaces the reader's text.
    advance(reader);
  }
  result.listRecords = checkedListSize(readers, result);
  // Records are written as they come, before the list's size is compared, so an index past the end
  // is reported here and not left out. `next` - 1 is the highest index written.
  if (result.listRecords != 0 && next > result.listRecords) {
    result.problems.push_back("record " + std::to_string(next - 1) + " is beyond the list of " +
                              std::to_string(result.listRecords) + " records");
  }
  // The gap at the end of the list: with `next` at 4 and a list of 6, 4 and 5 are missing. An
  // unknown size is 0 and adds nothing.
  missing.add(next, result.listRecords);
  missing.report();
  if (result.duplicates != 0) {
    result.problems.push_back(std::to_string(result.duplicates) + " record" +
                              (result.duplicates == 1 ? " is" : "s are") +
                              " in more than one report: " + duplicatesNamed +
                              (result.duplicates > kIndexesNamed ? ", ..." : ""));
  }
  Totals totals;
  for (const auto& reader : readers) {
    if (!reader->closing().is_null()) addClosing(totals, reader->closing());
  }
  writeClosing(out, totals, result, readers.size());
  return result;
}

}  // namespace trel::run
