// Why a record had no input for a component: the tag or the test the component looked for it by,
// and the tags the record has, so that the user sees what to give instead.
#pragma once

#include <string>

#include "component/MissingInput.h"
#include "host/nodes/iNode.h"

namespace trel::run {

/// One "why:" text for `missing`, with the ImageTags of `root`'s nodes (null: no tree).
std::string inputNotFoundWhy(const MissingInput& missing, const iNode* root);

}  // namespace trel::run
