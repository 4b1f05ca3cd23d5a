// The image header: accessors, the rules that tie width, height and depth to the sizes, and the
// two states a header starts from.
#include "image/AbstractImage.h"

#include "host/io/qzFile.h"
#include "image/PixelTypes.h"

namespace {

const unsigned short* const kNoObjectName = nullptr;

/// Empties `target` down to no storage, then appends the source's elements one by one.
template <class E>
void replaceElements(trel::Array<E>& target, const trel::Array<E>& source) {
  target.emptyAndRelease();
  for (const E& element : source) target.append(element);
}

}  // namespace

TREL_INTERFACE_IDENTITY(AbstractImage, "AbstractImage")
TREL_SEEK_IDENTITY(AbstractImage, BaseImage)

AbstractImage::AbstractImage() {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

AbstractImage::AbstractImage(const AbstractImage& other)
    : trel::CountedObject(),
      BaseImage(other),
      m_headerFlag(other.m_headerFlag),
      m_bitsPerPixel(other.m_bitsPerPixel),
      m_bytesPerPixel(other.m_bytesPerPixel),
      m_byteAlignment(other.m_byteAlignment),
      m_rowWidth(other.m_rowWidth),
      m_pixelType(other.m_pixelType),
      m_colorSpaceType(other.m_colorSpaceType),
      m_numberOfDimensions(other.m_numberOfDimensions),
      m_sizes(other.m_sizes),
      m_spacings(other.m_spacings) {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

AbstractImage& AbstractImage::operator=(const AbstractImage& other) {
  BaseImage::operator=(other);
  m_headerFlag = other.m_headerFlag;
  m_bitsPerPixel = other.m_bitsPerPixel;
  m_bytesPerPixel = other.m_bytesPerPixel;
  m_byteAlignment = other.m_byteAlignment;
  m_rowWidth = other.m_rowWidth;
  m_pixelType = other.m_pixelType;
  m_colorSpaceType = other.m_colorSpaceType;
  m_numberOfDimensions = other.m_numberOfDimensions;
  m_sizes = other.m_sizes;
  m_spacings = other.m_spacings;
  return *this;
}

AbstractImage::~AbstractImage() {
  s_instanceLeakDetector.Sub(this);
}

bool AbstractImage::validateImage() const {
  const int required = trel::imaging::pixelTypeFacts(m_pixelType).bytesPerPixel;
  return required == 0 || m_bytesPerPixel == required;
}

int AbstractImage::getNumberOfDimensions() const {
  return m_numberOfDimensions;
}

void AbstractImage::setNumberOfDimensions(int count) {
  m_numberOfDimensions = count;
  // A negative count asks for more entries than an array can hold, and fails as such.
  const auto entries = static_cast<unsigned int>(count);
  if (m_sizes.getCount() != entries) m_sizes.setCount(entries);
  if (m_spacings.getCount() != entries) m_spacings.setCount(entries);
}

int AbstractImage::getSize(unsigned int index) const {
  return index < m_sizes.getCount() ? m_sizes[index] : 1;
}

void AbstractImage::setSize(int size, unsigned int index) {
  if (index < m_sizes.getCount()) m_sizes[index] = size;
}

trel::Array<int> AbstractImage::getSizes() const {
  return m_sizes;
}

void AbstractImage::setSizes(const trel::Array<int>& sizes) {
  replaceElements(m_sizes, sizes);
}

int AbstractImage::getWidth() const {
  return getSize(0);
}

void AbstractImage::setWidth(int width) {
  setSize(width, 0);
}

int AbstractImage::getHeight() const {
  return getSize(1);
}

void AbstractImage::setHeight(int height) {
  setSize(height, 1);
}

int AbstractImage::getDepth() const {
  return getNumberOfDimensions() <= 2 ? 1 : getSize(2);
}

void AbstractImage::setDepth(int depth) {
  setSize(depth, 2);
}

double AbstractImage::getSpacing(unsigned int index) const {
  return index < m_spacings.getCount() ? m_spacings[index] : 0.0;
}

void AbstractImage::setSpacing(double spacing, unsigned int index) {
  if (index < m_spacings.getCount()) m_spacings[index] = spacing;
}

trel::Array<double> AbstractImage::getSpacings() const {
  return m_spacings;
}

void AbstractImage::setSpacings(const trel::Array<double>& spacings) {
  replaceElements(m_spacings, spacings);
}

int AbstractImage::getByteAlignment() const {
  return m_byteAlignment;
}

void AbstractImage::setByteAlignment(int alignment) {
  m_byteAlignment = alignment;
}

int AbstractImage::getRowWidth() const {
  return m_rowWidth;
}

void AbstractImage::setRowWidth(int rowWidth) {
  m_rowWidth = rowWidth;
}

int AbstractImage::getBytesPerPixel() const {
  return m_bytesPerPixel;
}

void AbstractImage::setBytesPerPixel(int bytes) {
  m_bytesPerPixel = bytes;
}

int AbstractImage::getBitsPerPixel() const {
  return m_bitsPerPixel;
}

void AbstractImage::setBitsPerPixel(int bits) {
  m_bitsPerPixel = bits;
}

PixelDataType AbstractImage::getPixelType() const {
  return m_pixelType;
}

void AbstractImage::setPixelType(const PixelDataType& type) {
  m_pixelType = type;
}

ColorSpaceType AbstractImage::getColorSpaceType() const {
  return m_colorSpaceType;
}

void AbstractImage::setColorSpaceType(const ColorSpaceType& type) {
  m_colorSpaceType = type;
}

void AbstractImage::clearDataMembers() {
  m_headerFlag = false;
  m_bitsPerPixel = 0;
  m_bytesPerPixel = 0;
  m_byteAlignment = 1;
  m_rowWidth = 0;
  m_pixelType = PIXEL_TYPE_UNKNOWN;
  m_colorSpaceType = COLOR_SPACE_UNSPECIFIED;
  m_numberOfDimensions = 0;
  m_sizes.emptyAndRelease();
  m_spacings.emptyAndRelease();
}

// Clear never ends the image it runs on. One that someone besides its parent holds leaves its
// parent's children, so that it never stands in two trees; one that only its parent holds stays
// its child, and adding it elsewhere later takes it out of the first parent as any move does.
void AbstractImage::Clear() {
  if (trel::iNode* parent = findParent(); parent != nullptr && getReferenceCount() > 1) {
    parent->removeChild(this);
    setParent(nullptr);
  }
  removeAllChildren();
  DeletePropCollection();
}

void AbstractImage::ensureDirectoryExists(const trel::BaseString<unsigned short>& path) {
  trel::BaseString<unsigned short> directory = trel::qzFile::GetAbsolutePath(path);
  directory.cut(trel::qzFile::FindLastPathDelimiter(directory) + 1);
  if (!trel::qzFile::DoesPathExist(directory)) trel::qzFile::MakeDirectory(directory);
}
