// Records run in worker processes of their own (--isolate): a plug-in that crashes, aborts,
// calls exit() or runs too long fails only its record, and a fresh worker process takes the next
// one. The worker process is the tool itself, serving records (serveRecords) on two descriptors.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "run/Pipeline.h"
#include "run/RecordJob.h"
#include "run/RecordReport.h"
#include "run/RecordSource.h"

namespace trel::run {

/// The descriptors a worker process reads records from and writes reports to.
inline constexpr int kRecordsIn = 3;
inline constexpr int kReportsOut = 4;

class IsolatedWorker {
 public:
  /// `command` starts a worker process: the program, then its arguments. A record that takes
  /// longer than `timeout`, when given, is ended with its worker process.
  IsolatedWorker(std::vector<std::string> command, std::optional<std::chrono::milliseconds> timeout,
                 ReportFormat format);
  IsolatedWorker(const IsolatedWorker&) = delete;
  IsolatedWorker& operator=(const IsolatedWorker&) = delete;
  /// Ends the worker process, which then finishes no other record.
  ~IsolatedWorker();

  /// The record's report from the worker process, or a failed report that says how the worker
  /// process ended or that the record ran too long. Raises InputError when no worker process
  /// can be started.
  RecordReport run(const RecordSpec& record);

 private:
  void start();
  /// Waits for the worker process to end; "signal 11 (Segmentation fault)", "exit status 0".
  std::string reap();
  RecordReport failed(const RecordSpec& record, const std::string& error) const;

  std::vector<std::string> m_command;
  std::optional<std::chrono::milliseconds> m_timeout;
  ReportFormat m_format;
  pid_t m_pid = -1;
  int m_records = -1;
  int m_reports = -1;
};

/// The worker process's side: reads records from kRecordsIn, runs each through `pipeline` and
/// writes its report to kReportsOut, until the records end. The process ends with its parent.
void serveRecords(Pipeline& pipeline, const RecordJobOptions& options);

}  // namespace trel::run
