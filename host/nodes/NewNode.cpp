// Making nodes by class name. A name picks the registered class of exactly that name; when there
// is none, the first registered name (in name order) equal to it with A to Z folded to a to z.
// So "Korvane.data.GroupNode" makes the group node of class "KorVane.data.GroupNode".
#include "host/nodes/NewNode.h"

#include "host/classes/Class.h"
#include "host/nodes/Node.h"

namespace trel::util::tree {

namespace {

/// The class registered under the name, exactly or with A to Z folded; null when none is or the
/// name is not ASCII (class names are).
const Class* findClass(const unsigned short* className) {
  for (const unsigned short* unit = className; *unit != 0; ++unit) {
    if (*unit > 0x7F) return nullptr;
  }
  const BaseString<char> name(className);
  if (const Class* exact = Class::find(name.c_str())) return exact;
  for (const BaseString<char>& registered : Class::registeredNames()) {
    if (registered.equalsIgnoreCase(name)) return Class::find(registered.c_str());
  }
  return nullptr;
}

}  // namespace

void NewNode(Ptr<iNode>& node, const unsigned short* className) {
  if (className == nullptr) {
    node = Node::newInstance();
    return;
  }
  node = nullptr;
  const Class* cls = findClass(className);
  if (cls == nullptr) return;
  const Ptr<Object> object(cls->createInstance());
  if (object) node = object->as<iNode>();
}

}  // namespace trel::util::tree
