// Running a built tool as a separate process, as a user runs it: arguments, standard input,
// and the captured standard output, standard error and exit status; and a temporary directory
// for the files the tools read and write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trel::test {

struct ToolResult {
  /// The exit status, or -1 when the process did not exit normally.
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs `program` with `args` and `input` on its standard input; waits for it to end.
ToolResult runTool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input = "");

/// A fresh directory under the system's temporary directory, removed with everything in it.
class ToolDirectory {
 public:
  ToolDirectory();
  ToolDirectory(const ToolDirectory&) = delete;
  ToolDirectory& operator=(const ToolDirectory&) = delete;
  ~ToolDirectory();

  std::string path(const std::string& name) const { return (m_path / name).string(); }
  /// Writes the bytes to a file of that name and gives its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  /// The bytes of the named file; empty when it cannot be read.
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path m_path;
};

/// A small binary PGM picture of `width` x `height` bytes.
std::string pgm(int width, int height, const std::vector<unsigned char>& pixels);

}  // namespace trel::test
