// The configuration line record.
#include "operator/LibraryFactoryInfo.h"

// Carries the four texts of a configuration line from the file reader into a library manager,
// which hands out copies on request.
TREL_INSTANTIABLE_IDENTITY(LibraryFactoryInfo, "LibraryFactoryInfo")
TREL_SEEK_IDENTITY(LibraryFactoryInfo, trel::CountedObject)

LibraryFactoryInfo::LibraryFactoryInfo() = default;

LibraryFactoryInfo::LibraryFactoryInfo(const LibraryFactoryInfo& that)
    : CountedObject(that),
      m_globalVariableName(that.m_globalVariableName),
      m_libraryAuthorName(that.m_libraryAuthorName),
      m_thirdParameter(that.m_thirdParameter),
      m_factoryClassName(that.m_factoryClassName) {}

// Copies the four texts only; the CountedObject base is not assigned, so the target keeps its own
// base state.
LibraryFactoryInfo& LibraryFactoryInfo::operator=(const LibraryFactoryInfo& that) {
  m_globalVariableName = that.m_globalVariableName;
  m_libraryAuthorName = that.m_libraryAuthorName;
  m_thirdParameter = that.m_thirdParameter;
  m_factoryClassName = that.m_factoryClassName;
  return *this;
}

LibraryFactoryInfo::~LibraryFactoryInfo() = default;
