// Saying why a record had no input.
#include "run/InputNotFound.h"

#include <algorithm>
#include <vector>

#include "containers/BaseString.h"
#include "host/core/WideText.h"
#include "host/properties/iProperty.h"
#include "run/ByteText.h"
#include "run/ClosestNames.h"
#include "run/Json.h"

namespace trel::run {

namespace {

void collectTags(const iNode& node, std::vector<std::string>& tags) {
  if (node.hasProperties()) {
    if (const iProperty* tag = node.getProperties()->findProperty(u"ImageTag"_w)) {
      BaseString<unsigned short> text;
      tag->getPropertyValue().getString(text);
      const std::string bytes = escapedBytes(bytesOfUnits(text.c_str()));
      if (std::find(tags.begin(), tags.end(), bytes) == tags.end()) tags.push_back(bytes);
    }
  }
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    collectTags(*node.getChildAt(index), tags);
  }
}

}  // namespace

std::string inputNotFoundWhy(const MissingInput& missing, const iNode* root) {
  std::vector<std::string> tags;
  if (root != nullptr) collectTags(*root, tags);
  const std::string has = tags.empty() ? "the record has no tagged node"
                                       : "the record's tags are " + quotedNames(tags, "and");
  if (!missing.tag.empty()) {
    return "no node of the record has the ImageTag " + jsonQuoted(missing.tag) +
           " (\"Input Image Tag\"); " + has +
           (tags.empty() ? "" : "; give one of them as --param \"Input Image Tag=...\"");
  }
  if (!missing.test.empty()) {
    return "no node of the record passes the test " + jsonQuoted(missing.test) +
           " (\"Input Image Test\"); " + has;
  }
  return "the record holds no image to take as the first one; " + has;
}

}  // namespace trel::run
