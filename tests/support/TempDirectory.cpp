// The tests' temporary directory.
#include "tests/support/TempDirectory.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace trel::test {

// Owns one uniquely named directory for the life of the object and does its file work inside it,
// in binary so that bytes pass unchanged.
TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "trel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp has replaced the X characters in the buffer by now.
  m_path = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempDirectory::write(const std::string& name, const std::string& bytes) const {
  const std::string file = path(name);
  // The temporary stream closes at the end of this statement, before the caller gets the path.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string TempDirectory::read(const std::string& name) const {
  std::ifstream file(m_path / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace trel::test
