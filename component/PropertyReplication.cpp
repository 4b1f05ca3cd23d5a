// Copying properties from one node to another by list, all at once or by name prefix, and
// removing properties by list.
#include "component/AbstractImagingComponent.h"
#include "component/ComponentSupport.h"
#include "host/core/ExceptionWrapping.h"
#include "host/run/Util.h"
#include "image/ImagingNames.h"

using namespace trel::literals;

using trel::required;
using trel::imaging::ComponentClassText;
namespace names = trel::imaging::names;

namespace {

using WideString = AbstractImagingComponent::WideString;

// Copies properties between two nodes and removes them from one, chosen by a comma-separated list,
// by the words "None" and "All", or by how their names begin. Both list-driven copies go through
// replicate() and differ only in whether "All" leaves out the image tags and in their message
// texts; the start-text copy walks the source itself. Each copy ends in copyProperty(), which
// applies the prefix. A keyword counts only as the whole list, in any case of A to Z: "all" is the
// keyword, "All,DPI" is two names.
bool isKeyword(const WideString& list, const unsigned short* keyword) {
  return list.isPresent() && list.equalsIgnoreCase(keyword);
}

trel::Array<WideString> splitList(const WideString& list) {
  trel::Array<WideString> items;
  trel::util::singleStringToMultipleStrings(list.c_str(), u","_w, items, true);
  return items;
}

WideString targetName(const unsigned short* name, const WideString& prefix) {
  // Presence is tested first because indexing an absent string would read through a null buffer.
  // With prefix "Old", the name "DPI" becomes "OldDPI"; an absent or empty prefix leaves it
  // unchanged.
  if (prefix.isPresent() && prefix[0] != 0) {
    WideString prefixed(prefix);
    prefixed.append(name);
    return prefixed;
  }
  return WideString(name);
}

void copyProperty(const trel::iProperty& property, const unsigned short* name,
                  trel::iPropertyCollection* target, const WideString& prefix) {
  // The target collection is checked here, not by the callers, so a missing one raises only when
  // there is a property to copy.
  required(target)->setProperty(targetName(name, prefix).c_str(), property.getPropertyValue(),
                                false);
}

bool isTagProperty(const unsigned short* name) {
  const WideString text(name);
  return text.equalsIgnoreCase(names::ImageTag) || text.equalsIgnoreCase(names::OutputImageTag);
}

/// The shared body of the two list-driven copies; `skipTags` leaves the image tags out of "All".
void replicate(trel::Ptr<trel::iNode>& source, trel::Ptr<trel::iNode>& target,
               const WideString& list, const WideString& prefix, bool skipTags,
               const unsigned short* nullArgumentMessage) {
  // Tested before the nodes, so "None" succeeds even when source or target is null.
  if (isKeyword(list, u"None"_w)) return;
  if (!source || !target) throw trel::Exception(nullArgumentMessage);
  trel::iPropertyCollection& from = *required(source->getProperties());
  trel::iPropertyCollection* to = target->getProperties();
  // Read once before the loop, so properties added to the same collection by a prefixed copy do
  // not lengthen the walk.
  const unsigned int count = from.getNumberOfProperties();
  if (isKeyword(list, u"All"_w)) {
    for (unsigned int i = 0; i < count; ++i) {
      const trel::iProperty& property = *required(from.getPropertyAt(i));
      const unsigned short* name = property.getPropertyName();
      // Applies to "All" only: an image tag named explicitly in the list is still copied.
      if (skipTags && isTagProperty(name)) continue;
      copyProperty(property, name, to, prefix);
    }
    return;
  }
  for (const WideString& name : splitList(list)) {
    // A listed name the source does not have is passed over without an error. The copy takes its
    // name from the list's spelling, not from the property found.
    const trel::iProperty* property = from.findProperty(name.c_str());
    if (property != nullptr) copyProperty(*property, name.c_str(), to, prefix);
  }
}

}  // namespace

void AbstractImagingComponent::replicateProperties(trel::Ptr<trel::iNode>& source,
                                                   trel::Ptr<trel::iNode>& target,
                                                   const WideString& propertyList,
                                                   const WideString& prefix) {
  trel::wrapClassForm(ComponentClassText, u"replicateProperties()"_w, [&] {
    replicate(source, target, propertyList, prefix, false,
              u"Null argument in replicateProperties() helper function."_w);
  });
}

void AbstractImagingComponent::replicatePropertiesExceptImageTag(trel::Ptr<trel::iNode>& source,
                                                                 trel::Ptr<trel::iNode>& target,
                                                                 const WideString& propertyList,
                                                                 const WideString& prefix) {
  trel::wrapClassForm(ComponentClassText, u"replicatePropertiesExceptImageTag()"_w, [&] {
    replicate(source, target, propertyList, prefix, true,
              u"Null argument in replicatePropertiesExceptImageTag() helper function."_w);
  });
}

void AbstractImagingComponent::replicatePropertiesStartingWithStringAndAddPrefix(
    trel::Ptr<trel::iNode>& source, trel::Ptr<trel::iNode>& target, const WideString& startText,
    const WideString& prefix, bool ignoreCase) {
  trel::wrapClassForm(
      ComponentClassText, u"replicatePropertiesStartingWithStringAndAddPrefix()"_w, [&] {
        if (!source || !target) {
          throw trel::Exception(
              u"Null argument in replicatePropertiesStartingWithStringAndAddPrefix() helper "
              u"function."_w);
        }
        trel::iPropertyCollection& from = *required(source->getProperties());
        trel::iPropertyCollection* to = target->getProperties();
        const unsigned int count = from.getNumberOfProperties();
        for (unsigned int i = 0; i < count; ++i) {
          const trel::iProperty& property = *required(from.getPropertyAt(i));
          const WideString name(property.getPropertyName());
          // An empty name begins with nothing, not even with an empty start text.
          if (name.isEmpty()) continue;
          // Only a match at position 0 counts: for start text "Scan", "ScanDate" gives 0 and is
          // copied, while "LastScan" gives 4 and is not. An empty start text matches each name
          // that is not empty; an absent one gives -1 and copies nothing. The start text stays in
          // the name, so prefix "Old" makes "OldScanDate".
          const int position = ignoreCase ? name.findIgnoreCase(startText) : name.find(startText);
          if (position == 0) copyProperty(property, name.c_str(), to, prefix);
        }
      });
}

void AbstractImagingComponent::deleteProperties(trel::Ptr<trel::iNode>& node,
                                                const WideString& propertyList) {
  trel::wrapClassForm(ComponentClassText, u"deleteProperties"_w, [&] {
    // Returns before the node is touched; with any other list a null node raises the null-pointer
    // exception at the next step.
    if (isKeyword(propertyList, u"None"_w)) return;
    trel::iPropertyCollection* properties = node->getProperties();
    if (isKeyword(propertyList, u"All"_w)) {
      required(properties)->removeAllProperties();
      return;
    }
    for (const WideString& name : splitList(propertyList)) {
      required(properties)->removeProperty(name.c_str());
    }
  });
}
