// A fresh directory under the system's temporary directory for the files a test reads and
// writes, removed with everything in it when the test is done.
#pragma once

#include <filesystem>
#include <string>

namespace trel::test {

class TempDirectory {
 public:
  TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory();

  /// The directory itself.
  std::string path() const { return m_path.string(); }
  /// The path of the named entry in the directory.
  std::string path(const std::string& name) const { return (m_path / name).string(); }
  /// Writes `bytes` to a file of that name and gives its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  /// The bytes of the named file; empty when it cannot be read.
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace trel::test
