// Class identity of the property interfaces.
#include "host/properties/iProperty.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

TREL_TAG_DEFINITION(iProperty, "trel.iProperty", CountedObject)
TREL_TAG_DEFINITION(iParameter, "trel.iParameter", CountedObject)
TREL_TAG_DEFINITION(iPropertyCollection, "trel.iPropertyCollection", CountedObject)

}  // namespace trel
