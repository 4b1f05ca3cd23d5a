// The identity of an operation: its short name, the name of the operator library that builds it
// and a version name. Components fill one and hand it to the operator factories.
#pragma once

#include "containers/BaseString.h"
#include "host/classes/ClassIdentity.h"
#include "host/core/LeakDetector.h"
#include "host/core/Object.h"
#include "image/ImagingExport.h"

class TREL_IMAGING_API OperationInfo : public trel::CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(OperationInfo, public)

  using WideString = trel::BaseString<unsigned short>;

  /// Short name "nothing", library author and version names unset.
  OperationInfo();
  OperationInfo(const WideString& descriptionShortName, const WideString& libraryAuthorName,
                const WideString& versionNumberName);
  OperationInfo(const OperationInfo& that);
  /// Lets arrays of operations (catalogs) grow without copying the names.
  OperationInfo(OperationInfo&& that) noexcept;
  ~OperationInfo() override;

  OperationInfo& operator=(const OperationInfo& that);
  OperationInfo& operator=(OperationInfo&& that) noexcept;

  WideString getDescriptionShortName() const;
  void setDescriptionShortName(const WideString& name);
  WideString getLibraryAuthorName() const;
  void setLibraryAuthorName(const WideString& name);
  WideString getVersionNumberName() const;
  void setVersionNumberName(const WideString& name);

 private:
  /// Counts live objects under the class name; defined with the library statics.
  static trel::LeakDetector s_instanceLeakDetector;

  WideString m_descriptionShortName;
  WideString m_libraryAuthorName;
  WideString m_versionNumberName;
};
