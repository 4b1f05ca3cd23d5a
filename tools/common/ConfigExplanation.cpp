// Judging configuration pieces with the factory's own reading, recognising and splitting rules.
#include "tools/common/ConfigExplanation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "operator/SingleLibraryFactoryManager.h"

namespace trel::tools {

namespace {

/// Reaches the factory's protected line rules; never instantiated.
class FactoryLineRules : public SingleLibraryFactoryManager {
 public:
  FactoryLineRules() = delete;
  using SingleLibraryFactoryManager::parseParametersFromLineBuffer;
  using SingleLibraryFactoryManager::possibleConfigurationLine;
  using SingleLibraryFactoryManager::readLineFromConfigFile;
};

// The factory's buffer size and its shortest configuration line, as its reader uses them.
constexpr int kBufferSize = 2048;
constexpr int kLongestSkippedLine = 20;
// Fills the line buffer before each read, so that the bytes the reader stored can be told from
// the bytes it did not touch: the reader ends what it stores with a zero.
constexpr char kUntouched = '\x7f';

/// The number of bytes the reader stored before its terminating zero.
int storedLength(const char* buffer) {
  int index = kBufferSize - 2;
  while (index > 0 && buffer[index] == kUntouched) --index;
  return index;
}

std::string judge(const char* line, int length) {
  char first[kBufferSize];
  char second[kBufferSize];
  char third[kBufferSize];
  char fourth[kBufferSize];
  if (!FactoryLineRules::possibleConfigurationLine(line)) {
    return length >= 2 ? "comment" : "too short";
  }
  if (length <= kLongestSkippedLine) return "too short";
  if (!FactoryLineRules::parseParametersFromLineBuffer(line, first, second, third, fourth,
                                                       kBufferSize)) {
    return "fewer than four fields";
  }
  return "library";
}

/// The reader turns a "\r\n" ending into "\n", one byte shorter than what it stored. Since a
/// read stops after a line feed, a piece ending in one that is a byte shorter was shortened so.
bool carriageReturnDropped(const char* line, int length, int stored) {
  return length > 0 && line[length - 1] == '\n' && stored == length + 1;
}

std::vector<std::string> notesOn(const char* line, int length, int stored) {
  std::vector<std::string> notes;
  if (stored > length && !carriageReturnDropped(line, length, stored)) {
    notes.push_back("holds a NUL byte after " + std::to_string(length) +
                    " characters; the reader takes only the characters before it, and the " +
                    std::to_string(stored - length) + " bytes from the NUL on are lost");
  }
  if (stored == kBufferSize - 2 && line[stored - 1] != '\n') {
    notes.push_back("is the first " + std::to_string(stored) +
                    " characters of a longer line; the rest is read as the next piece");
  }
  return notes;
}

}  // namespace

FileReport explainFile(const std::string& path) {
  FileReport report;
  report.path = path;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    report.problem = std::strerror(errno);
    return report;
  }
  report.opened = true;
  char line[kBufferSize];
  int length = 0;
  for (int number = 1;; ++number) {
    std::memset(line, kUntouched, sizeof line);
    if (!FactoryLineRules::readLineFromConfigFile(file, line, length, kBufferSize)) break;
    PieceReport piece;
    piece.number = number;
    piece.text.assign(line, static_cast<std::size_t>(length));
    piece.fate = judge(line, length);
    piece.notes = notesOn(line, length, storedLength(line));
    report.pieces.push_back(std::move(piece));
  }
  if (std::ferror(file) != 0)
    report.problem = std::string("reading stopped: ") + std::strerror(errno);
  std::fclose(file);
  return report;
}

}  // namespace trel::tools
