// Reading operator factory configuration files into library managers. Both file kinds share
// one line format: four fields separated by ";", on lines longer than 20 characters that are not
// "//" comments.
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "operator/ConfigPieceReader.h"
#include "operator/FactoryStatus.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "operator/internal/ConfigFileFill.h"
#include "operator/internal/ConfigLineFields.h"
#include "operator/internal/ConfigLineRead.h"

namespace {

// The storage of a manager may be refused; that is reported as "no manager".
trel::Ptr<SingleLibraryFactoryManager> newManager() {
  try {
    return trel::Ptr<SingleLibraryFactoryManager>(SingleLibraryFactoryManager::newInstance());
  } catch (const trel::MemoryException&) {
    return nullptr;
  }
}

/// Each byte of the field becomes the code unit of the same value. The field's length is
/// known, so it is not measured once more on the way.
void widen(const std::string& field, trel::BaseString<unsigned short>& into) {
  unsigned short units[ConfigPieceReader::kBufferSize];
  for (std::size_t i = 0; i < field.size(); ++i) units[i] = static_cast<unsigned char>(field[i]);
  into.assign(units, static_cast<int>(field.size()));
}

}  // namespace

using FactoryStatus::Append;
using FactoryStatus::code;
using FactoryStatus::Fill;

bool SingleLibraryFactoryManager::readLineFromConfigFile(std::FILE* file, char* buffer, int& length,
                                                         int bufferSize) {
  length = 0;
  if (buffer != nullptr && bufferSize > 0) buffer[0] = 0;
  // A buffer of two bytes has room for no character at all.
  if (file == nullptr || buffer == nullptr || bufferSize < 3) return false;
  int stored = 0;
  return readConfigPiece(file, buffer, bufferSize, length, stored);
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
  ConfigFieldSpans spans;
  if (n == 0 || !cutConfigFields(line, n, static_cast<std::size_t>(bufferSize), spans)) {
    return false;
  }
  for (std::size_t k = 0; k < 4; ++k) {
    std::memcpy(fields[k], line + spans[k].start, spans[k].length);
    fields[k][spans[k].length] = 0;
  }
  return true;
}

int SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(
    std::FILE* file, ManagerList& managers) {
  return appendLibraryManagers(file, managers, nullptr);
}

int SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(const PathList& paths,
                                                                         ManagerList& managers) {
  return fillLibraryManagers(paths, managers, nullptr);
}

int appendLibraryManagers(std::FILE* file, SingleLibraryFactoryManager::ManagerList& managers,
                          std::vector<ConfigPiece>* read) {
  if (file == nullptr) return code(Append::NullFile);
  try {
    int count = 0;
    // One record for every line, whose texts the manager takes over.
    LibraryFactoryInfo info;
    ConfigPieceReader reader(file);
    ConfigPiece piece;
    while (reader.next(piece)) {
      if (read != nullptr) read->push_back(piece);
      if (piece.verdict != PieceVerdict::Library) continue;
      trel::Ptr<SingleLibraryFactoryManager> manager = newManager();
      if (!manager) return code(Append::ManagerNotCreated);
      widen(piece.fields[0], info.m_globalVariableName);
      widen(piece.fields[1], info.m_libraryAuthorName);
      widen(piece.fields[2], info.m_thirdParameter);
      widen(piece.fields[3], info.m_factoryClassName);
      manager->setLibraryFactoryInfo(std::move(info));
      managers.append(std::move(manager));
      ++count;
    }
    return code(count > 0 ? Append::Appended : Append::NoConfigurationLine);
  } catch (...) {
    return code(Append::ExceptionWhileReading);
  }
}

int fillLibraryManagers(const SingleLibraryFactoryManager::PathList& paths,
                        SingleLibraryFactoryManager::ManagerList& managers,
                        std::vector<ConfigFileScan>* read) {
  Fill result = Fill::NothingRead;
  int successes = 0;
  managers.clear();
  // The files are read in blocks of this buffer's size, which outlives every file read into
  // it: fewer reads of the system than with the stream's own, and no storage taken for it.
  char block[32768];
  std::FILE* file = nullptr;
  try {
    for (const trel::BaseString<unsigned short>& path : paths) {
      if (path.isAbsent()) continue;
      // One byte per code unit; a unit above 0xFF raises.
      const trel::BaseString<char> narrowPath(path.c_str());
      file = std::fopen(narrowPath.c_str(), "r");
      const int openError = errno;
      ConfigFileScan* scan = nullptr;
      if (read != nullptr) {
        scan = &read->emplace_back();
        scan->path = narrowPath.c_str();
        scan->opened = file != nullptr;
        if (file == nullptr) scan->problem = std::strerror(openError);
      }
      if (file == nullptr) continue;
      std::setvbuf(file, block, _IOFBF, sizeof block);
      const int status = appendLibraryManagers(file, managers, scan ? &scan->pieces : nullptr);
      if (status == code(Append::Appended)) ++successes;
      std::fclose(file);
      file = nullptr;
    }
  } catch (...) {
    if (file != nullptr) std::fclose(file);
    result = Fill::ExceptionWhileFilling;
  }
  return successes > 0 ? static_cast<int>(managers.getCount()) : code(result);
}
