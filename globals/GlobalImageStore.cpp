// The global image store: a group node among the children of the globals root holds the images.
#include "globals/GlobalImageStore.h"

#include "host/core/ExceptionWrapping.h"
#include "host/nodes/CNodeImplBase.h"
#include "image/BaseImage.h"
#include "image/ImagingNames.h"

namespace trel::imaging {

namespace {

// The node class is made from one text and recognised by a tag that differs in one letter's case.
constexpr const unsigned short* GroupNodeClassName = u"Korvane.data.GroupNode"_w;
const ClassTag GroupNodeTag("KorVane.data.GroupNode");

iNode* findGroupNodeUnder(iNode* parent, bool create) {
  return wrapSingleForm(u"findGroupNode()"_w, [&]() -> iNode* {
    required(parent);
    for (unsigned int i = 0; i < parent->getNumberOfChildren(); ++i) {
      iNode* child = parent->getChildAt(i);
      if (child != nullptr && child->isA(GroupNodeTag)) return child;
    }
    if (!create) return nullptr;
    Ptr<iNode> group;
    util::tree::NewNode(group, GroupNodeClassName);
    parent->appendChild(required(group.get()));
    return group.get();
  });
}

BaseString<unsigned short> imageTagOf(iNode& node) {
  BaseString<unsigned short> tag;
  required(node.getProperties())->getProperty(names::ImageTag)->getPropertyValue().getString(tag);
  return tag;
}

/// The image carries an "ImageTag" whose text equals `tag`; an image without one matches no tag.
bool hasImageTag(iNode& image, const unsigned short* tag) {
  const iProperty* property = required(image.getProperties())->findProperty(names::ImageTag);
  if (property == nullptr) return false;
  BaseString<unsigned short> text;
  property->getPropertyValue().getString(text);
  return text.equalsIgnoreCase(tag);
}

}  // namespace

iNode* findGroupNode(iContext* context, bool create) {
  return wrapSingleForm(u"findGroupNode()"_w, [&] {
    iPropertyCollection* globals = required(context)->getGlobalProperties();
    auto* globalsNode = static_cast<iNode*>(required(globals)->getAs(iNode::Tag));
    return findGroupNodeUnder(required(globalsNode)->getRoot(), create);
  });
}

iNode* getGroupNode(iContext* context, bool create) {
  return wrapSingleForm(u"getGroupNode()"_w, [&] {
    iNode* group = findGroupNode(context, create);
    if (group == nullptr) throw Exception(u"No images stored on Globals"_w);
    return group;
  });
}

bool isGlobalNode(const iNode* node, iContext* context) {
  return wrapSingleForm(u"isGlobalImage()"_w, [&] {
    // Without a group node nothing is global, not even a node that has no parent.
    const iNode* group = findGroupNode(context, false);
    return group != nullptr && required(node)->findParent() == group;
  });
}

BaseImage* findGlobalImage(const unsigned short* tag, iContext* context) {
  return wrapSingleForm(u"findGlobalImage"_w, [&]() -> BaseImage* {
    iNode* group = findGroupNode(context, false);
    if (group == nullptr) return nullptr;
    for (unsigned int i = 0; i < group->getNumberOfChildren(); ++i) {
      iNode* child = group->getChildAt(i);
      if (child == nullptr || !child->isA(BaseImage::Tag)) continue;
      auto* image = static_cast<BaseImage*>(child->getAs(BaseImage::Tag));
      if (hasImageTag(*image, tag)) return image;
    }
    return nullptr;
  });
}

BaseImage* getGlobalImage(const unsigned short* tag, iContext* context) {
  return wrapSingleForm(u"getGlobalImage"_w, [&] {
    BaseImage* image = findGlobalImage(tag, context);
    if (image == nullptr) throw Exception(u"%ls does not exist on GLOBALS"_w, tag);
    return image;
  });
}

void moveImageToGlobals(BaseImage* image, iContext* context, bool replace) {
  wrapSingleForm(u"moveImageToGlobals()"_w, [&] {
    // Held for the move: taking an image out of the group could otherwise destroy it.
    const Ptr<iNode> moving(required(image));
    iNode* group = findGroupNode(context, true);
    const BaseString<unsigned short> tag = imageTagOf(*image);
    BaseImage* existing = findGlobalImage(tag.c_str(), context);
    if (existing != nullptr) {
      if (!replace) throw Exception(u"Image '%ls' exists on Globals"_w, tag.c_str());
      group->removeChild(existing);
    }
    group->appendChild(image);
  });
}

void moveImageToDR(const unsigned short* tag, iContext* context, iDataRecord* record) {
  wrapSingleForm(u"moveImageToDR()"_w, [&] {
    BaseImage* image = findGlobalImage(tag, context);
    if (image == nullptr) throw Exception(u"Image '%ls' does not exist on Globals"_w, tag);
    const Ptr<iNode> moving(image);
    auto* rootProperties =
        static_cast<iPropertyCollection*>(required(record)->getDataAs(iPropertyCollection::Tag));
    auto* root = static_cast<iNode*>(required(rootProperties)->getAs(iNode::Tag));
    findGroupNodeUnder(required(root), true)->appendChild(image);
  });
}

}  // namespace trel::imaging
