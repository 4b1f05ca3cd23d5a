// The base of each operator library's own factory. A library derives its factory from this
// class, registers it with the host under a class name and names that class in its library
// configuration file.
#pragma once

#include "containers/BaseString.h"
#include "operator/BaseOperatorFactory.h"

class TREL_IMAGING_API AbstractLibraryFactory : public BaseOperatorFactory {
  TREL_CLASS_IDENTITY(AbstractLibraryFactory, public)

  ~AbstractLibraryFactory() override;

  /// A readable name of the operator library, for diagnostics and tools.
  virtual trel::BaseString<unsigned short> getLibraryDescription() const = 0;

 protected:
  AbstractLibraryFactory();
  AbstractLibraryFactory(const AbstractLibraryFactory& that);
  AbstractLibraryFactory& operator=(const AbstractLibraryFactory&) = default;
};
