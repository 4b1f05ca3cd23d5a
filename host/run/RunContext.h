// The run context a component is handed: its parameter collection and the owner of the run.
#pragma once

#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/properties/iProperty.h"
#include "host/run/iContext.h"

namespace trel {

class TREL_HOST_API RunContext : public iContext {
  TREL_OBJECT_TAG_IDENTITY(RunContext, public)

  /// Holds a reference to both. Without parameters the context has an empty collection, so that
  /// getParameters() never gives null; without an owner there are no globals.
  RunContext(iPropertyCollection* parameters, iContextOwner* owner);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;
  ~RunContext() override;

  iPropertyCollection* getParameters() const override;
  iContextOwner* getOwner() const override;

 private:
  Ptr<iPropertyCollection> m_parameters;
  Ptr<iContextOwner> m_owner;
};

}  // namespace trel
