// The tools' header-only image.
#include "run/HeaderImage.h"

#include "host/core/WideText.h"

namespace trel::run {

HeaderFields HeaderImage::getFields() const {
  HeaderFields fields;
  fields.headerFlag = m_headerFlag;
  fields.bitsPerPixel = m_bitsPerPixel;
  fields.bytesPerPixel = m_bytesPerPixel;
  fields.byteAlignment = m_byteAlignment;
  fields.rowWidth = m_rowWidth;
  fields.pixelType = static_cast<int>(m_pixelType);
  fields.colorSpaceType = static_cast<int>(m_colorSpaceType);
  fields.numberOfDimensions = m_numberOfDimensions;
  fields.sizes.assign(m_sizes.begin(), m_sizes.end());
  fields.spacings.assign(m_spacings.begin(), m_spacings.end());
  return fields;
}

void HeaderImage::setFields(const HeaderFields& fields) {
  m_headerFlag = fields.headerFlag;
  m_bitsPerPixel = fields.bitsPerPixel;
  m_bytesPerPixel = fields.bytesPerPixel;
  m_byteAlignment = fields.byteAlignment;
  m_rowWidth = fields.rowWidth;
  m_pixelType = static_cast<PixelDataType>(fields.pixelType);
  m_colorSpaceType = static_cast<ColorSpaceType>(fields.colorSpaceType);
  m_numberOfDimensions = fields.numberOfDimensions;
  m_sizes.emptyAndRelease();
  for (int size : fields.sizes) m_sizes.append(size);
  m_spacings.emptyAndRelease();
  for (double spacing : fields.spacings) m_spacings.append(spacing);
}

const unsigned short* HeaderImage::getName() const {
  return u"HeaderImage"_w;
}

trel::iNode* HeaderImage::cloneNode(bool deep) const {
  auto* copy = new HeaderImage(*this);
  try {
    copy->assignFromNode(this, deep);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

void HeaderImage::assignFromNode(const trel::iNode* node, bool deep) {
  NodeImpl::assignFromNode(node, deep);
}

void HeaderImage::copyHeader(const BaseImage* source) {
  setNumberOfDimensions(source->getNumberOfDimensions());
  setSizes(source->getSizes());
  setSpacings(source->getSpacings());
  setByteAlignment(source->getByteAlignment());
  setRowWidth(source->getRowWidth());
  setBytesPerPixel(source->getBytesPerPixel());
  setBitsPerPixel(source->getBitsPerPixel());
  setPixelType(source->getPixelType());
  setColorSpaceType(source->getColorSpaceType());
}

bool HeaderImage::hasSameGeometry(const BaseImage* other) const {
  return getWidth() == other->getWidth() && getHeight() == other->getHeight() &&
         getDepth() == other->getDepth();
}

BaseImage* HeaderImage::createCompatibleImage() const {
  return new HeaderImage(*this);
}

}  // namespace trel::run
