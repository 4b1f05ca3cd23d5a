// The owner of a run: it keeps the globals tree, whose root node "Globals" lasts across data
// records and carries the global variables as text properties.
#pragma once

#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/nodes/iNode.h"
#include "host/run/iContext.h"

namespace trel {

class Node;

class TREL_HOST_API RunGlobals : public iContextOwner {
  TREL_OBJECT_TAG_IDENTITY(RunGlobals, public)

  RunGlobals();
  RunGlobals(const RunGlobals&) = delete;
  RunGlobals& operator=(const RunGlobals&) = delete;
  ~RunGlobals() override;

  /// 0 gives the root node of the globals tree; there are no other sets, so any other number
  /// gives null.
  iHaveProperties* getGlobals(int which) const override;

  iNode* getRootNode() const;
  /// The root's collection; getAs(iNode::Tag) on it gives the root.
  iPropertyCollection* getGlobalProperties() const;
  /// Creates or replaces a global variable with a text value.
  void setGlobalVariable(const unsigned short* name, const unsigned short* text);

 private:
  Ptr<Node> m_root;
};

}  // namespace trel
