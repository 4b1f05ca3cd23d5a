// The run context a component is given, and the globals it reaches through it.
#pragma once

#include "host/classes/ComponentObject.h"
#include "host/core/Export.h"
#include "host/properties/iProperty.h"

namespace trel {

/// What owns a run: it keeps the globals that last across data records.
class TREL_HOST_API iContextOwner : public virtual CountedObject {
  TREL_TAG_IDENTITY(iContextOwner, public)
  /// The holder of one set of globals; 0 asks for the run's globals.
  virtual iHaveProperties* getGlobals(int which) const = 0;
};

class TREL_HOST_API iContext : public virtual CountedObject {
  TREL_TAG_IDENTITY(iContext, public)
  /// The running component's parameter collection.
  virtual iPropertyCollection* getParameters() const = 0;
  virtual iContextOwner* getOwner() const = 0;
  /// The run's globals: the owner, its globals holder asked with 0, and the holder's collection.
  /// The collection answers getAs(iNode::Tag) with the globals node (null when there are none).
  iPropertyCollection* getGlobalProperties() const;
};

/// One data record: a tree of nodes and the outcome the pipeline tells it.
class TREL_HOST_API iDataRecord : public virtual CountedObject {
  TREL_TAG_IDENTITY(iDataRecord, public)
  virtual class iNode* getRootNode() const = 0;
  virtual void setRootNode(class iNode* node) = 0;
  /// The root seen as another interface: iNode::Tag gives the root, iPropertyCollection::Tag the
  /// root's property collection; null for other tags or without a root.
  virtual void* getDataAs(const ClassTag& tag) = 0;
  virtual void setOutcome(int outcome) = 0;
};

}  // namespace trel
