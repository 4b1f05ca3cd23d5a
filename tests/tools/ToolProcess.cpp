// Running tools as processes.
#include "tests/tools/ToolProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

// Starts tools with posix_spawn and collects what they write through files in a temporary
// directory, so a tool never blocks on a pipe that nobody reads. runTool and RunningTool both
// describe the standard streams as file actions and hand them to spawnWith, which passes on the
// test's own environment. runTool waits at once; RunningTool keeps the process in m_pid while
// tests poll the growing files, until wait() collects it and sets m_pid back to -1.
extern char** environ;

namespace trel::test {

namespace {

/// Starts `program` with `args` and the standard streams `actions` sets up, which it destroys.
pid_t spawnWith(const std::string& program, const std::vector<std::string>& args,
                posix_spawn_file_actions_t& actions) {
  // The pointers borrow from program and args, which outlive the call; posix_spawn needs the null
  // pointer at the end to find where the arguments stop.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // Destroyed before the check, so that a failed start releases them too.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

}  // namespace

ToolResult runTool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input, Output output) {
  const TempDirectory streams;
  const std::string in = streams.write("stdin", input);
  const std::string out = streams.path("stdout");
  const std::string err = streams.path("stderr");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (output == Output::Closed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1,
                                     output == Output::Full ? "/dev/full" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = spawnWith(program, args, actions);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  ToolResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  // With Full or Closed nothing is written to the stdout file, so out stays empty.
  if (output == Output::Captured) result.out = streams.read("stdout");
  result.err = streams.read("stderr");
  return result;
}

RunningTool::RunningTool(const std::string& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, m_streams.path("stdout").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, m_streams.path("stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  m_pid = spawnWith(program, args, actions);
}

RunningTool::~RunningTool() {
  // After wait() there is nothing left to end, and kill with -1 would signal every process the
  // user may signal.
  if (m_pid == -1) return;
  ::kill(m_pid, SIGKILL);
  wait();
}

void RunningTool::signal(int number) const {
  ::kill(m_pid, number);
}

template <class Ready>
bool RunningTool::waitUntil(Ready&& ready) const {
  while (!ready()) {
    // WNOWAIT leaves the ended process to be collected by wait(). WNOHANG also returns 0 while the
    // process runs, so the zeroed si_pid tells the two apart.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == m_pid) {
      // Asked once more, because the tool may have written its last output between the check above
      // and its end.
      return ready();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool RunningTool::waitForLines(std::size_t lines) const {
  return waitUntil([&] {
    const std::string out = m_streams.read("stdout");
    return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) >= lines;
  });
}

bool RunningTool::waitForError(const std::string& text) const {
  return waitUntil([&] { return m_streams.read("stderr").find(text) != std::string::npos; });
}

ToolResult RunningTool::wait() {
  int wstatus = 0;
  while (waitpid(m_pid, &wstatus, 0) < 0) {
  }
  m_pid = -1;
  ToolResult result;
  // A tool ended by SIGTERM (15) gives 143 here, where runTool gives -1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = m_streams.read("stdout");
  result.err = m_streams.read("stderr");
  return result;
}

// The caller supplies width * height bytes, row by row; the count is not compared here.
std::string pgm(int width, int height, const std::vector<unsigned char>& pixels) {
  return "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
         std::string(pixels.begin(), pixels.end());
}

}  // namespace trel::test
