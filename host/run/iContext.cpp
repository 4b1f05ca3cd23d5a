// Class identity of the run interfaces, and the three-call road to the run's globals.
#include "host/run/iContext.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

TREL_TAG_DEFINITION(iContextOwner, "trel.iContextOwner", CountedObject)

iPropertyCollection* iContext::getGlobalProperties() const {
  iContextOwner* owner = getOwner();
  if (owner == nullptr) return nullptr;
  iHaveProperties* holder = owner->getGlobals(0);
  if (holder == nullptr) return nullptr;
  return holder->getProperties();
}

TREL_TAG_DEFINITION(iContext, "trel.iContext", CountedObject)
TREL_TAG_DEFINITION(iDataRecord, "trel.iDataRecord", CountedObject)

}  // namespace trel
