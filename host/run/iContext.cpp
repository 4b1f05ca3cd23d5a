// Class identity of the run interfaces, and the three-call road to the run's globals.
#include "host/run/iContext.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

const ClassTagDecl iContextOwner::Tag("trel.iContextOwner");
const ClassTagDecl iContext::Tag("trel.iContext");
const ClassTagDecl iDataRecord::Tag("trel.iDataRecord");

TREL_SEEK_IDENTITY(iContextOwner, CountedObject)

iPropertyCollection* iContext::getGlobalProperties() const {
  iContextOwner* owner = getOwner();
  if (owner == nullptr) return nullptr;
  iHaveProperties* holder = owner->getGlobals(0);
  if (holder == nullptr) return nullptr;
  return holder->getProperties();
}

TREL_SEEK_IDENTITY(iContext, CountedObject)
TREL_SEEK_IDENTITY(iDataRecord, CountedObject)

}  // namespace trel
