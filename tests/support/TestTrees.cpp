// The tests' tree builders and readers.
#include "tests/support/TestTrees.h"

#include "host/nodes/Node.h"
#include "host/properties/iProperty.h"
#include "tests/support/TestSupport.h"

namespace trel::test {

// Builds nodes and gives them text from UTF-8 strings through wide(), then reads names, text and
// whole trees back as UTF-8 for comparison in one assertion.
Ptr<iNode> makeNode(const std::string& name) {
  Ptr<iNode> node(Node::newInstance());
  node->setName(wide(name).c_str());
  return node;
}

void setText(iNode* node, const char* name, const std::string& text) {
  node->getProperties()->setProperty(wide(name).c_str(), wide(text).c_str(), false);
}

std::string textOf(const iNode* node, const char* name) {
  const iProperty* property = node->getProperties()->findProperty(wide(name).c_str());
  // A property that is not there gives "<missing>", while one whose text is absent gives
  // "<absent>" through utf8().
  if (property == nullptr) return "<missing>";
  BaseString<unsigned short> text;
  property->getPropertyValue().getString(text);
  return utf8(text);
}

std::string nameOf(const iNode* node) {
  return node == nullptr ? "<null>" : toUtf8(node->getName());
}

std::string treeOf(const iNode* node) {
  std::string text = nameOf(node);
  // A childless node ends the recursion with its bare name, so no empty parentheses appear.
  if (node == nullptr || node->getNumberOfChildren() == 0) return text;
  text += "(";
  for (unsigned int i = 0; i < node->getNumberOfChildren(); ++i) {
    if (i > 0) text += ",";
    text += treeOf(node->getChildAt(i));
  }
  return text + ")";
}

}  // namespace trel::test
