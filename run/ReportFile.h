// The file that --output writes the report to. It is opened only once the run has started, so
// that a run refused at its start leaves an earlier report as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace trel::run {

class ReportFile {
 public:
  /// Opens `path` for appending, creating it, and keeps only its first `keepBytes` bytes (0 for
  /// a new report). Raises InputError naming the file when it cannot be opened or cut.
  explicit ReportFile(const std::string& path, std::uint64_t keepBytes = 0);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();

  std::FILE* get() const { return m_file; }
  /// Closes the file; empty when everything written reached it, else what went wrong.
  std::string close();

 private:
  std::string m_path;
  std::FILE* m_file = nullptr;
};

}  // namespace trel::run
