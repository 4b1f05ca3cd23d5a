// The operator factory interface: identity only.
#include "operator/BaseOperatorFactory.h"

// Supplies the class identity and the trivial construction and destruction that concrete factories
// inherit; building operators and listing them stay with derived classes.
TREL_INTERFACE_IDENTITY(BaseOperatorFactory, "BaseOperatorFactory")
TREL_SEEK_IDENTITY(BaseOperatorFactory, trel::CountedObject)

BaseOperatorFactory::BaseOperatorFactory() = default;

BaseOperatorFactory::BaseOperatorFactory(const BaseOperatorFactory& that) : CountedObject(that) {}

BaseOperatorFactory::~BaseOperatorFactory() = default;
