// Small builders and readers of node trees that tests in several folders use to set up input
// and to state the expected outcome in one line.
#pragma once

#include <string>

#include "containers/Ptr.h"
#include "host/nodes/iNode.h"

namespace trel::test {

/// A plain node (not an image) named `name`.
Ptr<iNode> makeNode(const std::string& name);

/// Sets the node's text property `name`.
void setText(iNode* node, const char* name, const std::string& text);

/// The text of the node's property `name`, or "<missing>".
std::string textOf(const iNode* node, const char* name);

/// The node's name; "<null>" for no node.
std::string nameOf(const iNode* node);

/// The tree by node names: "root(a,b(c))"; "<null>" for no node.
std::string treeOf(const iNode* node);

}  // namespace trel::test
