// What one line of an operator factory configuration file says: four names, read and written
// directly.
#pragma once

#include "containers/BaseString.h"
#include "host/classes/ClassIdentity.h"
#include "host/core/Object.h"
#include "image/ImagingExport.h"

class TREL_IMAGING_API LibraryFactoryInfo : public trel::CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(LibraryFactoryInfo, public)

  /// All four names unset.
  LibraryFactoryInfo();
  LibraryFactoryInfo(const LibraryFactoryInfo& that);
  LibraryFactoryInfo& operator=(const LibraryFactoryInfo& that);
  ~LibraryFactoryInfo() override;

  /// Master file: the host global variable holding a library configuration file path.
  trel::BaseString<unsigned short> m_globalVariableName;
  /// Library file: the library name that operations ask for, matched exactly.
  trel::BaseString<unsigned short> m_libraryAuthorName;
  /// Kept and copied, never interpreted.
  trel::BaseString<unsigned short> m_thirdParameter;
  /// Library file: the class name under which the library's factory is registered with the host.
  trel::BaseString<unsigned short> m_factoryClassName;
};
