// The abstract image: identity, instance counting and the copying of properties and children.
#include "image/BaseImage.h"

#include "containers/Ptr.h"
#include "host/core/Exception.h"
#include "host/properties/iProperty.h"

namespace {
const unsigned short* const kNoObjectName = nullptr;
}  // namespace

TREL_INTERFACE_IDENTITY(BaseImage, "BaseImage")

TREL_SEEK_IDENTITY(BaseImage, trel::iNode, trel::CNodeImplBase)

BaseImage::BaseImage() {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

BaseImage::BaseImage(const BaseImage&)
    : trel::CountedObject(), NodeImpl<BaseImage, trel::iNode>(), trel::PooledObject() {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

BaseImage& BaseImage::operator=(const BaseImage& other) {
  NodeImpl<BaseImage, trel::iNode>::operator=(other);
  return *this;
}

BaseImage::~BaseImage() {
  s_instanceLeakDetector.Sub(this);
}

void BaseImage::copyImageNode(BaseImage* target, bool deep) const {
  if (target == nullptr) throw trel::Exception("copyImageNode: the target image is null");
  if (const trel::iPropertyCollection* properties = FindPropCollection()) {
    target->EnsurePropCollectionExists()->copyProperties(*properties);
  }
  if (!deep) return;
  // Counted once, so that copying an image into itself does not chase its own new children.
  // Each child makes its own deep clone; a null one is refused by appendChild.
  const unsigned int count = getNumberOfChildren();
  for (unsigned int index = 0; index < count; ++index) {
    // Held while it is appended, so that a failed append does not leave it unowned.
    const trel::Ptr<trel::iNode> copy(getChildAt(index)->cloneNode(deep));
    target->appendChild(copy);
  }
}
