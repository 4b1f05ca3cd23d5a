// Records and their reports as bytes on a pipe, between a run and its worker processes: each
// field is its length in decimal, a line end and its bytes, so that any byte of a file name
// passes unchanged.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "run/RecordReport.h"
#include "run/RecordSource.h"

namespace trel::run {

std::string encodeRecord(const RecordSpec& record);
std::string encodeReport(const RecordReport& report);

/// Reads fields from a descriptor, waiting at most until a deadline when one is given.
class WireReader {
 public:
  enum class Result { Read, Ended, TimedOut };

  explicit WireReader(int descriptor) : m_descriptor(descriptor) {}

  Result record(RecordSpec& record,
                std::optional<std::chrono::steady_clock::time_point> deadline = {});
  Result report(RecordReport& report,
                std::optional<std::chrono::steady_clock::time_point> deadline = {});

 private:
  Result field(std::string& text);
  Result number(std::size_t& value);
  /// Reads more bytes into the buffer.
  Result fill();

  int m_descriptor;
  std::optional<std::chrono::steady_clock::time_point> m_deadline;
  std::string m_buffer;
};

/// Writes all of `bytes`; false when the descriptor no longer takes them.
bool writeAll(int descriptor, const std::string& bytes);

}  // namespace trel::run
