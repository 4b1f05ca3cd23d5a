// The library factory base: identity only.
#include "operator/AbstractLibraryFactory.h"

// Supplies identity, copying and destruction for library factories; the copy constructor only
// passes its source to BaseOperatorFactory, as this class adds no fields.
TREL_INTERFACE_IDENTITY(AbstractLibraryFactory, "AbstractLibraryFactory")
TREL_SEEK_IDENTITY(AbstractLibraryFactory, BaseOperatorFactory)

AbstractLibraryFactory::AbstractLibraryFactory() = default;

AbstractLibraryFactory::AbstractLibraryFactory(const AbstractLibraryFactory& that)
    : BaseOperatorFactory(that) {}

AbstractLibraryFactory::~AbstractLibraryFactory() = default;
