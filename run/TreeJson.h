// A host node tree as the tools print it: as JSON, and as indented readable text.
#pragma once

#include <string>

#include "host/nodes/iNode.h"
#include "run/Json.h"

namespace trel::run {

/// {"name": text or null, "class": tag text, "image": header (image nodes only),
///  "properties": {NAME: VALUE, ...}, "children": [...]}. Properties keep the collection's order;
/// a DoubleValue is a JSON number, the null value is null and every other value is its text.
Json nodeJson(const iNode& node);

/// One line per node, "name [class tag]" with a header summary for images, then one line per
/// property, "NAME = VALUE", then the children, each level indented by two more blanks.
std::string nodeText(const iNode& node, int indent = 0);

}  // namespace trel::run
