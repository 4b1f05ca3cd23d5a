// Host base classes of components and pooled objects.
#pragma once

#include "host/core/Export.h"
#include "host/core/Object.h"

namespace trel {

class iContext;
class iDataRecord;
class iPropertyCollection;

/// What a component callback returns; every callback of this library returns 1.
enum ComponentState : int { COMPONENT_STATE_OK = 1 };

/// Objects that a pool may keep for reuse.
class TREL_HOST_API PooledObject {
 public:
  virtual ~PooledObject();
  /// Called when a pool hands the object out again.
  virtual void OnActivate() = 0;
  /// Called when the object goes back to a pool.
  virtual void OnDeactivate() = 0;
};

/// An object that does some of its construction after the constructor.
class TREL_HOST_API DynamicObject : public virtual CountedObject {
  TREL_TAG_IDENTITY(DynamicObject, public)
  /// Second-stage construction; the default has nothing to do.
  virtual void FinalConstruct();
};

/// Objects that carry a property collection.
class TREL_HOST_API iHaveProperties : public virtual CountedObject {
  TREL_TAG_IDENTITY(iHaveProperties, public)
  virtual bool hasProperties() const = 0;
  virtual iPropertyCollection* getProperties() = 0;
  virtual const iPropertyCollection* getProperties() const = 0;
};

/// A pipeline component as the host drives it.
class TREL_HOST_API iComponent : public virtual CountedObject {
  TREL_TAG_IDENTITY(iComponent, public)
  virtual ComponentState onInitialize(iContext* context) = 0;
  virtual ComponentState onProcess(iContext* context, iDataRecord* record) = 0;
  virtual void onFinalize(iContext* context) = 0;
};

/// The base of every component implementation.
class TREL_HOST_API ComponentObject : public iComponent, public DynamicObject {
  TREL_OBJECT_TAG_IDENTITY(ComponentObject, public)
};

}  // namespace trel
