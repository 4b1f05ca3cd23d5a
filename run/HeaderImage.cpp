// The tools' header-only image.
#include "run/HeaderImage.h"

#include <memory>

#include "host/core/WideText.h"

namespace trel::run {

const unsigned short* HeaderImage::getName() const {
  return u"HeaderImage"_w;
}

trel::iNode* HeaderImage::cloneNode(bool deep) const {
  // Not referenced until the caller takes it: owned here while the node data is copied.
  std::unique_ptr<HeaderImage> copy(new HeaderImage(*this));
  copy->assignFromNode(this, deep);
  return copy.release();
}

void HeaderImage::assignFromNode(const trel::iNode* node, bool deep) {
  NodeImpl::assignFromNode(node, deep);
}

void HeaderImage::copyHeader(const BaseImage* source) {
  AbstractImage::copyHeader(source);
}

bool HeaderImage::hasSameGeometry(const BaseImage* other) const {
  return AbstractImage::hasSameGeometry(other);
}

BaseImage* HeaderImage::createCompatibleImage() const {
  return new HeaderImage(*this);
}

}  // namespace trel::run
