// Following the master configuration file to the library configuration paths.
#include "operator/internal/MasterReading.h"

#include <utility>
#include <vector>

#include "host/run/GlobalText.h"
#include "operator/internal/ConfigFileFill.h"
#include "operator/internal/FactoryCauses.h"
#include "operator/internal/FactoryState.h"

namespace {

using WideString = trel::BaseString<unsigned short>;
using Kind = FactoryCause::Kind;
using factory_causes::bytesOf;

/// The value of a host global variable when it is set and not empty.
bool readNonEmptyGlobal(const trel::iContext* context, const WideString& name, WideString& value) {
  return trel::getGlobalAsString(context, name, value) && !value.isEmpty();
}

/// The master file's scan; a path that is no 8-bit text was never opened.
ConfigFileScan masterScanOf(std::vector<ConfigFileScan>& read, const WideString& masterPath) {
  // Only the master path was filled, so the first scan is the master's. It is moved out, which
  // leaves the element in `read` unfit for further use.
  if (!read.empty()) return std::move(read.front());
  ConfigFileScan scan;
  scan.path = bytesOf(masterPath);
  scan.problem = "the path holds a character above U+00FF";
  return scan;
}

// Called only when no path was found, so every entry of `lines` is one whose global was unset or
// empty, and each gets its own cause. An unopened file ends the search for causes at once, since
// nothing could be read from it.
void recordWhyNoPath(const ConfigFileScan& master, const std::vector<MasterLineReading>& lines) {
  if (!master.opened) {
    FactoryCause cause(Kind::MasterFileNotOpened);
    cause.file = master.path;
    cause.problem = master.problem;
    factory_causes::record(std::move(cause));
    return;
  }
  if (lines.empty()) {
    FactoryCause cause(Kind::MasterFileHoldsNoLine);
    cause.file = master.path;
    factory_causes::record(std::move(cause));
  }
  for (const MasterLineReading& line : lines) {
    FactoryCause cause(Kind::GlobalNotSet);
    cause.globalVariable = line.globalVariable;
    cause.file = master.path;
    cause.line = line.line;
    factory_causes::record(std::move(cause));
  }
}

}  // namespace

trel::Array<WideString> readLibraryConfigFilePaths(const trel::iContext* context,
                                                   const WideString& masterPath) {
  trel::Array<WideString> masterPaths;
  masterPaths.append(masterPath);
  SingleLibraryFactoryManager::ManagerList masterManagers;
  std::vector<ConfigFileScan> read;
  fillLibraryManagers(masterPaths, masterManagers, &read);
  ConfigFileScan master = masterScanOf(read, masterPath);
  // The pieces are looked up in the loop below, so `master` may be moved away only after that
  // loop.
  const std::vector<const ConfigPiece*> pieces = master.libraryPieces();
  trel::Array<WideString> paths;
  std::vector<MasterLineReading> lines;
  for (unsigned int index = 0; index < masterManagers.getCount(); ++index) {
    // A null manager is skipped while `index` still advances, which keeps managers and pieces
    // paired by position.
    if (!masterManagers[index]) continue;
    LibraryFactoryInfo info;
    masterManagers[index]->getLibraryFactoryInfo(info);
    WideString value;
    MasterLineReading line;
    line.globalVariable = bytesOf(info.m_globalVariableName);
    line.line = index < pieces.size() ? pieces[index]->line : 0;
    // A global that is set to an empty text counts as not set here, so it adds no path.
    line.set = readNonEmptyGlobal(context, info.m_globalVariableName, value);
    if (line.set) {
      paths.append(value);
      line.libraryFile = bytesOf(value);
    }
    lines.push_back(std::move(line));
  }
  // This has to come before the next statement, which moves `master` and `lines` away.
  if (paths.isEmpty()) recordWhyNoPath(master, lines);
  FactoryState::recordMasterReading(std::move(master), std::move(lines));
  return paths;
}
