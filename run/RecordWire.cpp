// The wire form of records and reports.
#include "run/RecordWire.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "run/InputError.h"

namespace trel::run {

namespace {

// "abc" becomes "3\nabc". Nothing follows the bytes, as the length alone tells where the next
// field starts.
void put(std::string& wire, const std::string& text) {
  wire += std::to_string(text.size());
  wire += '\n';
  wire += text;
}

void put(std::string& wire, std::size_t number) {
  put(wire, std::to_string(number));
}

}  // namespace

// WireReader::record reads the fields in this same order, so both must change together. The number
// of files goes ahead of them to tell the reader how many fields follow.
std::string encodeRecord(const RecordSpec& record) {
  std::string wire;
  put(wire, record.index);
  put(wire, record.line);
  put(wire, record.source);
  put(wire, record.place);
  put(wire, record.files.size());
  for (const std::string& file : record.files) put(wire, file);
  return wire;
}

std::string encodeReport(const RecordReport& report) {
  std::string wire;
  put(wire, report.index);
  put(wire, report.failed ? 1 : 0);
  put(wire, report.problem);
  put(wire, report.problemInBrief);
  put(wire, report.changedGlobals ? 1 : 0);
  put(wire, report.text);
  // A null object travels as an empty field, which no JSON text can be, and report() turns it back
  // into a null one.
  put(wire, report.object.is_null() ? std::string() : report.object.dump());
  return wire;
}

bool writeAll(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  // A pipe may take only part of the bytes, so each turn goes on from `done`; an interrupted call
  // is simply repeated.
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

WireReader::Result WireReader::fill() {
  while (true) {
    int wait = -1;
    if (m_deadline) {
      // The time left is worked out anew on each turn, so interruptions by signals do not extend
      // the deadline.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *m_deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Result::TimedOut;
      // The cast cut off part of a millisecond, so one is added to keep poll from waking early:
      // 5.7 ms left becomes 5, then a wait of 6. The cap keeps the value within an int.
      wait = static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30));
    }
    pollfd ready{m_descriptor, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) return Result::TimedOut;
    char bytes[65536];
    const ssize_t got = ::read(m_descriptor, bytes, sizeof(bytes));
    if (got < 0 && errno == EINTR) continue;
    // A closed pipe and a read error both count as the end.
    if (got <= 0) return Result::Ended;
    // One read may bring more than the current field; the surplus stays in the buffer for the
    // following ones.
    m_buffer.append(bytes, static_cast<std::size_t>(got));
    return Result::Read;
  }
}

WireReader::Result WireReader::field(std::string& text) {
  std::size_t end = m_buffer.find('\n');
  while (end == std::string::npos) {
    // The largest 64-bit length has 20 digits, so more than 20 bytes without a line end cannot be
    // a length.
    if (m_buffer.size() > 20) throw InputError("a worker process sent no record report");
    const Result result = fill();
    if (result != Result::Read) return result;
    end = m_buffer.find('\n');
  }
  const std::size_t size = std::stoull(m_buffer.substr(0, end));
  // For "3\nabc", `end` is 1 and the field is complete at 1 + 1 + 3 = 5 bytes. Until then nothing
  // is erased from the buffer.
  while (m_buffer.size() < end + 1 + size) {
    const Result result = fill();
    if (result != Result::Read) return result;
  }
  text = m_buffer.substr(end + 1, size);
  m_buffer.erase(0, end + 1 + size);
  return Result::Read;
}

WireReader::Result WireReader::number(std::size_t& value) {
  std::string text;
  const Result result = field(text);
  if (result == Result::Read) value = std::stoull(text);
  return result;
}

WireReader::Result WireReader::record(
    RecordSpec& record, std::optional<std::chrono::steady_clock::time_point> deadline) {
  // One deadline covers all the fields of the record, and storing it on each call also clears the
  // one from the call before.
  m_deadline = deadline;
  std::size_t files = 0;
  Result result = number(record.index);
  if (result == Result::Read) result = number(record.line);
  if (result == Result::Read) result = field(record.source);
  if (result == Result::Read) result = field(record.place);
  if (result == Result::Read) result = number(files);
  // `files` is still 0 if an earlier field did not arrive, so the list ends up empty and the loop
  // does not run.
  record.files.assign(files, std::string());
  for (std::size_t i = 0; i < files && result == Result::Read; ++i) result = field(record.files[i]);
  return result;
}

WireReader::Result WireReader::report(
    RecordReport& report, std::optional<std::chrono::steady_clock::time_point> deadline) {
  m_deadline = deadline;
  std::size_t failed = 0;
  std::size_t changed = 0;
  std::string object;
  Result result = number(report.index);
  if (result == Result::Read) result = number(failed);
  if (result == Result::Read) result = field(report.problem);
  if (result == Result::Read) result = field(report.problemInBrief);
  if (result == Result::Read) result = number(changed);
  if (result == Result::Read) result = field(report.text);
  if (result == Result::Read) result = field(object);
  // The flags and the object are set only from a whole report, though the fields read straight
  // into `report` may have changed by now.
  if (result != Result::Read) return result;
  report.failed = failed != 0;
  report.changedGlobals = changed != 0;
  report.object = object.empty() ? Json() : Json::parse(object);
  return result;
}

}  // namespace trel::run
