// The factory of the example operator library, registered with the host as
// "Example.OperatorFactory": it builds "Invert", "Threshold" and "Identity" by short name.
#pragma once

#include <trel/host/classes/ClassIdentity.h>
#include <trel/operator/AbstractLibraryFactory.h>
#include <trel/operator/BaseOperator.h>
#include <trel/operator/OperationInfo.h>

namespace example {

class ExampleOperatorFactory : public AbstractLibraryFactory {
  TREL_INSTANTIABLE_CLASS_IDENTITY(ExampleOperatorFactory, public)

  ExampleOperatorFactory();
  ExampleOperatorFactory(const ExampleOperatorFactory& that) = default;
  ~ExampleOperatorFactory() override;

  /// A new operator for the short name (the version name is not looked at), or null.
  BaseOperator* constructOperator(OperationInfo& info) override;
  /// Replaces `catalog` with the three operations offered; 0.
  int getOperatorCatalog(trel::Array<OperationInfo>& catalog) override;
  trel::BaseString<unsigned short> getLibraryDescription() const override;
};

}  // namespace example
