// Reading operator factory configuration files into library managers. Both file kinds share
// one line format: four fields separated by ";", on lines longer than 20 characters that are not
// "//" comments.
#include <cstring>

#include "operator/SingleLibraryFactoryManager.h"

namespace {

constexpr int kLineBufferSize = 2048;
// Lines of this many characters or fewer, the line feed included, carry no configuration.
constexpr int kLongestSkippedLine = 20;

constexpr int kAppended = 0;
constexpr int kNoConfigurationLine = 2;
constexpr int kNullFile = -2;
constexpr int kManagerNotCreated = -44;
constexpr int kExceptionWhileReading = -97;
constexpr int kExceptionWhileFilling = -96;

bool isFieldEnd(char c) {
  return c == ';' || c == '\n';
}

// The storage of a manager may be refused; that is reported as "no manager".
trel::Ptr<SingleLibraryFactoryManager> newManager() {
  try {
    return trel::Ptr<SingleLibraryFactoryManager>(SingleLibraryFactoryManager::newInstance());
  } catch (const trel::MemoryException&) {
    return nullptr;
  }
}

}  // namespace

bool SingleLibraryFactoryManager::readLineFromConfigFile(std::FILE* file, char* buffer, int& length,
                                                         int bufferSize) {
  length = 0;
  if (buffer != nullptr && bufferSize > 0) buffer[0] = 0;
  if (file == nullptr || buffer == nullptr || bufferSize < 2) return false;
  int count = 0;
  while (count < bufferSize - 2) {
    int c = std::getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      // As text mode reads it: a carriage return before a line feed is not part of the line.
      const int next = std::getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = 0;
  buffer[bufferSize - 1] = 0;
  if (count == 0 || std::ferror(file) != 0) {
    buffer[0] = 0;
    return false;
  }
  length = static_cast<int>(std::strlen(buffer));
  return true;
}

bool SingleLibraryFactoryManager::possibleConfigurationLine(const char* line) {
  if (line == nullptr || line[0] == 0 || line[1] == 0) return false;
  return !(line[0] == '/' && line[1] == '/');
}

bool SingleLibraryFactoryManager::parseParametersFromLineBuffer(const char* line, char* firstField,
                                                                char* secondField, char* thirdField,
                                                                char* fourthField, int bufferSize) {
  if (line == nullptr || firstField == nullptr || secondField == nullptr || thirdField == nullptr ||
      fourthField == nullptr || bufferSize < 1) {
    return false;
  }
  char* const fields[] = {firstField, secondField, thirdField, fourthField};
  for (char* field : fields) field[0] = 0;
  const std::size_t n = std::strlen(line);
  if (n == 0) return false;
  // Only a line feed ends a line: a last line without one keeps its last character.
  const std::size_t end = line[n - 1] == '\n' ? n - 1 : n;
  const std::size_t limit = static_cast<std::size_t>(bufferSize);
  std::size_t position = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    std::size_t used = 0;
    while (position < end) {
      if (position >= limit) return false;
      if (isFieldEnd(line[position])) break;
      if (used + 1 >= limit) return false;
      fields[k][used++] = line[position++];
    }
    fields[k][used] = 0;
    if (k == 3) break;
    // A field that runs to the end of the line leaves fewer than four fields.
    if (position >= end) return false;
    ++position;
  }
  return true;
}

int SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(
    std::FILE* file, ManagerList& managers) {
  if (file == nullptr) return kNullFile;
  try {
    char line[kLineBufferSize] = {};
    char first[kLineBufferSize] = {};
    char second[kLineBufferSize] = {};
    char third[kLineBufferSize] = {};
    char fourth[kLineBufferSize] = {};
    int length = 0;
    int count = 0;
    while (readLineFromConfigFile(file, line, length, kLineBufferSize)) {
      if (!possibleConfigurationLine(line) || length <= kLongestSkippedLine) continue;
      if (!parseParametersFromLineBuffer(line, first, second, third, fourth, kLineBufferSize)) {
        continue;
      }
      const trel::Ptr<SingleLibraryFactoryManager> manager = newManager();
      if (!manager) return kManagerNotCreated;
      LibraryFactoryInfo info;
      info.m_globalVariableName = trel::BaseString<unsigned short>(first);
      info.m_libraryAuthorName = trel::BaseString<unsigned short>(second);
      info.m_thirdParameter = trel::BaseString<unsigned short>(third);
      info.m_factoryClassName = trel::BaseString<unsigned short>(fourth);
      manager->setLibraryFactoryInfo(info);
      managers.append(manager);
      ++count;
    }
    return count > 0 ? kAppended : kNoConfigurationLine;
  } catch (...) {
    return kExceptionWhileReading;
  }
}

int SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(const PathList& paths,
                                                                         ManagerList& managers) {
  int result = 0;
  int successes = 0;
  managers.clear();
  std::FILE* file = nullptr;
  try {
    for (const trel::BaseString<unsigned short>& path : paths) {
      if (path.isAbsent()) continue;
      // One byte per code unit; a unit above 0xFF raises.
      const trel::BaseString<char> narrowPath(path.c_str());
      file = std::fopen(narrowPath.c_str(), "r");
      if (file == nullptr) continue;
      if (appendArrayOfLibraryManagersFromOpenConfigFile(file, managers) == kAppended) ++successes;
      std::fclose(file);
      file = nullptr;
    }
  } catch (...) {
    if (file != nullptr) std::fclose(file);
    result = kExceptionWhileFilling;
  }
  return successes > 0 ? static_cast<int>(managers.getCount()) : result;
}
