// Fuzz target: an operator factory configuration file of arbitrary bytes, read from memory by
// the append operation. Reading never throws; it appends one manager per configuration line,
// whose four fields hold no field separator, and reports 0 exactly when it appended some.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "operator/LibraryFactoryInfo.h"
#include "operator/SingleLibraryFactoryManager.h"

namespace {

bool holdsSeparator(const trel::BaseString<unsigned short>& field) {
  for (int i = 0; i < field.length(); ++i) {
    if (field[i] == ';' || field[i] == '\n' || field[i] == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // a memory file needs at least one byte
  const fuzz::NothingLeft guard;
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  fuzz::check(file != nullptr, "no memory file");
  SingleLibraryFactoryManager::ManagerList managers;
  managers.append(SingleLibraryFactoryManager::newInstance());
  const int status =
      SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(file, managers);
  std::fclose(file);
  fuzz::check(status == 0 || status == 2, "status " + std::to_string(status));
  fuzz::check((status == 0) == (managers.getCount() > 1), "the status does not match the managers");
  // A configuration line is longer than 20 characters; a file of n bytes holds at most n / 21.
  fuzz::check(managers.getCount() - 1 <= size / 21, "more managers than configuration lines");
  for (unsigned int i = 1; i < managers.getCount(); ++i) {
    LibraryFactoryInfo info;
    fuzz::check(managers[i] && managers[i]->getLibraryFactoryInfo(info),
                "a manager without a line");
    for (const auto* field : {&info.m_globalVariableName, &info.m_libraryAuthorName,
                              &info.m_thirdParameter, &info.m_factoryClassName}) {
      fuzz::check(field->isPresent() && !holdsSeparator(*field), "a field holds a separator");
    }
  }
  return 0;
}
