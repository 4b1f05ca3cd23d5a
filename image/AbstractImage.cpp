// The image header: accessors, the rules that tie width, height and depth to the sizes, the
// two states a header starts from, and the whole-record copy and comparison.
#include "image/AbstractImage.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "host/core/Exception.h"
#include "host/io/qzFile.h"
#include "image/PixelTypes.h"

namespace {

const unsigned short* const kNoObjectName = nullptr;

using trel::imaging::HeaderField;

template <class T>
void setField(T& member, int value) {
  member = static_cast<T>(value);
}
template <class E>
void setField(trel::Array<E>& member, int) {
  member.emptyAndRelease();
}

/// Equal values; two NaNs are the same spacing, as a header written and read back keeps one.
template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else {
    return a == b;
  }
}
template <class E>
bool sameValue(const trel::Array<E>& a, const trel::Array<E>& b) {
  return a.getCount() == b.getCount() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](const E& x, const E& y) { return sameValue(x, y); });
}

/// Room for the source's elements, so that assigning them afterwards cannot fail.
template <class T>
void makeRoom(T&, const T&) {}
template <class E>
void makeRoom(trel::Array<E>& target, const trel::Array<E>& source) {
  target.grow(source.getCount());
}

/// Empties `target` down to no storage, then appends the source's elements one by one.
template <class E>
void replaceElements(trel::Array<E>& target, const trel::Array<E>& source) {
  // The source must be another array than the target: emptying the target first would leave
  // nothing to append.
  target.emptyAndRelease();
  for (const E& element : source) target.append(element);
}

}  // namespace

TREL_INTERFACE_IDENTITY(AbstractImage, "AbstractImage")
TREL_SEEK_IDENTITY(AbstractImage, BaseImage)

AbstractImage::AbstractImage() {
  resetHeader();
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

AbstractImage::AbstractImage(const AbstractImage& other) : trel::CountedObject(), BaseImage(other) {
  copyHeaderFields(other);
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

AbstractImage& AbstractImage::operator=(const AbstractImage& other) {
  BaseImage::operator=(other);
  copyHeaderFields(other);
  return *this;
}

AbstractImage::~AbstractImage() {
  s_instanceLeakDetector.Sub(this);
}

bool AbstractImage::validateImage() const {
  // Zero required bytes means that the type sets no width, and any value passes. With 2 required,
  // 2 bytes per pixel pass and 1 fails.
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
  // The arrays are tested separately because setSizes and setSpacings can give them different
  // lengths. Going from 2 to 3 dimensions makes getDepth switch from its fixed 1 to entry 2, which
  // reads 0 until setDepth fills it.
  if (m_sizes.getCount() != entries) m_sizes.setCount(entries);
  if (m_spacings.getCount() != entries) m_spacings.setCount(entries);
}

int AbstractImage::getSize(unsigned int index) const {
  // The unsigned index needs only the upper test: -1 arrives as a huge number and gives 1 as well.
  return index < m_sizes.getCount() ? m_sizes[index] : 1;
}

void AbstractImage::setSize(int size, unsigned int index) {
  // A size set before the array has its entry is lost without an error, so setNumberOfDimensions
  // or setSizes must come before setWidth, setHeight and setDepth.
  if (index < m_sizes.getCount()) m_sizes[index] = size;
}

trel::Array<int> AbstractImage::getSizes() const {
  return m_sizes;
}

void AbstractImage::setSizes(const trel::Array<int>& sizes) {
  // The number of dimensions is not adjusted to the new length; callers that change it must call
  // setNumberOfDimensions too.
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
  // The dimension count decides, not the array length: sizes of 64, 64 and 5 give depth 1 while
  // the count is 2, and 5 once it is 3.
  return getNumberOfDimensions() <= 2 ? 1 : getSize(2);
}

void AbstractImage::setDepth(int depth) {
  // Does not raise the number of dimensions, so on a two-dimensional image getDepth goes on giving
  // 1.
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
  // As with the sizes, the array takes the length of the source, whatever the number of dimensions
  // says.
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
  // Stored as given: it is not worked out from width, bytes per pixel or alignment, and changing
  // those does not update it.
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
  // The bytes and bits per pixel stay as they were; set them along with the type, or validateImage
  // may answer false.
  m_pixelType = type;
}

ColorSpaceType AbstractImage::getColorSpaceType() const {
  return m_colorSpaceType;
}

void AbstractImage::setColorSpaceType(const ColorSpaceType& type) {
  m_colorSpaceType = type;
}

void AbstractImage::clearDataMembers() {
  updateHeaderFields(
      [](const HeaderField& field, auto& member) { setField(member, field.cleared); });
}

void AbstractImage::resetHeader() {
  updateHeaderFields(
      [](const HeaderField& field, auto& member) { setField(member, field.constructed); });
}

void AbstractImage::copyHeaderFields(const AbstractImage& source) {
  if (&source == this) return;
  auto room = [](const HeaderField&, auto& mine, const auto& theirs) { makeRoom(mine, theirs); };
  forEachHeaderField(room, *this, source);
  auto copy = [](const HeaderField&, auto& mine, const auto& theirs) { mine = theirs; };
  forEachHeaderField(copy, *this, source);
}

bool AbstractImage::hasSameHeader(const AbstractImage& other) const {
  bool same = true;
  auto compare = [&](const HeaderField&, const auto& mine, const auto& theirs) {
    same = same && sameValue(mine, theirs);
  };
  forEachHeaderField(compare, *this, other);
  return same;
}

void AbstractImage::copyHeader(const BaseImage* source) {
  const AbstractImage* image = source != nullptr ? source->as<AbstractImage>() : nullptr;
  if (image == nullptr) {
    throw trel::Exception("%hs::copyHeader: the source is not a %hs", getClassTag().getText(),
                          Tag.getText());
  }
  copyHeaderFields(*image);
}

bool AbstractImage::hasSameGeometry(const BaseImage* other) const {
  return other != nullptr && other->getWidth() == getWidth() && other->getHeight() == getHeight() &&
         other->getDepth() == getDepth();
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
  // The path is made absolute first, so that a bare file name gets a directory part too.
  trel::BaseString<unsigned short> directory = trel::qzFile::GetAbsolutePath(path);
  // The added 1 keeps the delimiter itself: with the last one at index 6, the first 7 characters
  // stay.
  directory.cut(trel::qzFile::FindLastPathDelimiter(directory) + 1);
  if (!trel::qzFile::DoesPathExist(directory)) trel::qzFile::MakeDirectory(directory);
}
