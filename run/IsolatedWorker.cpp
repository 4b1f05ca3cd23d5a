// Worker processes for records.
#include "run/IsolatedWorker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run/InputError.h"
#include "run/Json.h"
#include "run/RecordWire.h"

extern char** environ;

namespace trel::run {

namespace {

/// Spawning attributes: its own process group, so that a terminal's signals reach only the run,
/// which decides about its records; the stop signals at their defaults and unblocked.
struct SpawnAttributes {
  SpawnAttributes() {
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  posix_spawnattr_t attributes;
};

struct SpawnActions {
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  posix_spawn_file_actions_t actions;
};

void closeIfOpen(int& descriptor) {
  if (descriptor != -1) ::close(descriptor);
  descriptor = -1;
}

}  // namespace

IsolatedWorker::IsolatedWorker(std::vector<std::string> command,
                               std::optional<std::chrono::milliseconds> timeout,
                               ReportFormat format)
    : m_command(std::move(command)), m_timeout(timeout), m_format(format) {
  // A worker process that died leaves a pipe that raises SIGPIPE when written to.
  ::signal(SIGPIPE, SIG_IGN);
}

IsolatedWorker::~IsolatedWorker() {
  if (m_pid == -1) return;
  closeIfOpen(m_records);  // a worker between records ends at the end of its records
  ::kill(m_pid, SIGKILL);
  reap();
}

void IsolatedWorker::start() {
  int records[2];
  int reports[2];
  if (::pipe2(records, O_CLOEXEC) != 0)
    throw InputError(std::string("cannot start a worker process: ") + std::strerror(errno));
  if (::pipe2(reports, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(records[0]);
    ::close(records[1]);
    throw InputError(std::string("cannot start a worker process: ") + std::strerror(error));
  }
  SpawnActions actions;
  posix_spawn_file_actions_addopen(&actions.actions, 0, "/dev/null", O_RDONLY, 0);
  // What a plug-in prints goes to standard error, not into the reports.
  posix_spawn_file_actions_adddup2(&actions.actions, 2, 1);
  posix_spawn_file_actions_adddup2(&actions.actions, records[0], kRecordsIn);
  posix_spawn_file_actions_adddup2(&actions.actions, reports[1], kReportsOut);
  std::vector<char*> argv;
  for (const std::string& argument : m_command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const SpawnAttributes attributes;
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, m_command.front().c_str(), &actions.actions,
                                    &attributes.attributes, argv.data(), environ);
  ::close(records[0]);
  ::close(reports[1]);
  if (spawned != 0) {
    ::close(records[1]);
    ::close(reports[0]);
    throw InputError("cannot start a worker process (" + m_command.front() +
                     "): " + std::strerror(spawned));
  }
  m_pid = pid;
  m_records = records[1];
  m_reports = reports[0];
}

std::string IsolatedWorker::reap() {
  int status = 0;
  while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
  closeIfOpen(m_records);
  closeIfOpen(m_reports);
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

RecordReport IsolatedWorker::failed(const RecordSpec& record, const std::string& error) const {
  RecordOutcome outcome;
  outcome.failed = true;
  outcome.error = error;
  outcome.cause = error;
  return renderRecord(m_format, record, outcome);
}

RecordReport IsolatedWorker::run(const RecordSpec& record) {
  if (m_pid == -1) start();
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (m_timeout) deadline = std::chrono::steady_clock::now() + *m_timeout;
  RecordReport report;
  WireReader reader(m_reports);
  const WireReader::Result result = writeAll(m_records, encodeRecord(record))
                                        ? reader.report(report, deadline)
                                        : WireReader::Result::Ended;
  if (result == WireReader::Result::Read) return report;
  if (result == WireReader::Result::TimedOut) {
    ::kill(m_pid, SIGKILL);
    reap();
    return failed(record, "the record ran longer than --record-timeout (" +
                              formatNumber(static_cast<double>(m_timeout->count()) / 1000) +
                              " s), so its worker process was ended");
  }
  return failed(record, "the component ended its worker process: " + reap());
}

void serveRecords(Pipeline& pipeline, const RecordJobOptions& options) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  WireReader reader(kRecordsIn);
  RecordSpec record;
  while (reader.record(record) == WireReader::Result::Read) {
    if (!writeAll(kReportsOut, encodeReport(runRecordJob(pipeline, record, options)))) return;
  }
}

}  // namespace trel::run
