// The run context a component is handed.
#include "host/run/RunContext.h"

#include "host/classes/ClassIdentity.h"
#include "host/properties/CPropertyCollection.h"

namespace trel {

// Keeps the parameters and the owner of a run referenced for the life of the context. Only missing
// parameters are replaced; a null `owner` stays null, so getOwner can give null.
RunContext::RunContext(iPropertyCollection* parameters, iContextOwner* owner)
    : m_parameters(parameters != nullptr ? parameters : CPropertyCollection::newInstance()),
      m_owner(owner) {}

RunContext::~RunContext() = default;

iPropertyCollection* RunContext::getParameters() const {
  return m_parameters.get();
}

iContextOwner* RunContext::getOwner() const {
  return m_owner.get();
}

TREL_OBJECT_TAG_DEFINITION(RunContext, "trel.RunContext", iContext)

}  // namespace trel
