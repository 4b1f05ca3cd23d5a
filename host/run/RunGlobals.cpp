// The owner of a run and its globals tree.
#include "host/run/RunGlobals.h"

#include "host/classes/ClassIdentity.h"
#include "host/nodes/Node.h"

namespace trel {

// Creates the root node together with the run's owner and holds it to the end; global variables
// are read and set through that node's property collection.
RunGlobals::RunGlobals() : m_root(Node::newInstance()) {
  m_root->setName(u"Globals"_w);
}

RunGlobals::~RunGlobals() = default;

iHaveProperties* RunGlobals::getGlobals(int which) const {
  return which == 0 ? m_root.get() : nullptr;
}

iNode* RunGlobals::getRootNode() const {
  return m_root.get();
}

iPropertyCollection* RunGlobals::getGlobalProperties() const {
  return m_root->getProperties();
}

void RunGlobals::setGlobalVariable(const unsigned short* name, const unsigned short* text) {
  // Setting the same name twice leaves one variable, at its first position, with the later text.
  getGlobalProperties()->setProperty(name, text, false);
}

TREL_OBJECT_TAG_DEFINITION(RunGlobals, "trel.RunGlobals", iContextOwner)

}  // namespace trel
