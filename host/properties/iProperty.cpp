// Class identity of the property interfaces.
#include "host/properties/iProperty.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

const ClassTagDecl iProperty::Tag("trel.iProperty");
const ClassTagDecl iParameter::Tag("trel.iParameter");
const ClassTagDecl iPropertyCollection::Tag("trel.iPropertyCollection");

TREL_SEEK_IDENTITY(iProperty, CountedObject)
TREL_SEEK_IDENTITY(iParameter, CountedObject)
TREL_SEEK_IDENTITY(iPropertyCollection, CountedObject)

}  // namespace trel
