// The interface of everything that builds operators: the library factories, the per-library
// managers and the process-wide manager.
#pragma once

#include "containers/Array.h"
#include "host/classes/ClassIdentity.h"
#include "host/core/Object.h"
#include "image/ImagingExport.h"
#include "operator/OperationInfo.h"

class BaseOperator;

class TREL_IMAGING_API BaseOperatorFactory : public trel::CountedObject {
  TREL_CLASS_IDENTITY(BaseOperatorFactory, public)

  ~BaseOperatorFactory() override;

  /// A new operator for the operation `info` names (not yet referenced: the caller takes the
  /// first reference), or null when this factory offers no such operation.
  virtual BaseOperator* constructOperator(OperationInfo& info) = 0;
  /// Lists the operations offered; -444 where no catalog is available.
  virtual int getOperatorCatalog(trel::Array<OperationInfo>& catalog) = 0;

 protected:
  BaseOperatorFactory();
  BaseOperatorFactory(const BaseOperatorFactory& that);
  BaseOperatorFactory& operator=(const BaseOperatorFactory&) = default;
};
