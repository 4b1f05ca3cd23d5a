// The image class.
#include "raster/RasterImage.h"

#include <algorithm>
#include <utility>

#include "host/core/Exception.h"
#include "host/core/ExceptionWrapping.h"
#include "host/core/WideText.h"
#include "host/nodes/CNodeImplBase.h"
#include "raster/io/ImageFile.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/ImageFormats.h"
#include "raster/io/PixelBuffer.h"

using namespace trel::literals;

namespace trel::raster {

// Keeps an image's pixels in one byte buffer that is described twice: by the inherited header
// fields and by m_layout, which pixel access goes by. takePixels installs a buffer together with
// its layout and forgets the cached intensity range, as does pixelBytes, which hands out a
// writable pointer. Changing the header alone leaves the buffer as it is until allocatePixelData
// makes a new one from it. Files pass through a PixelBuffer, whose samples readFile moves in and
// pictureToWrite lends out.
TREL_INSTANTIABLE_IDENTITY(RasterImage, "RasterImage")
TREL_SEEK_IDENTITY(RasterImage, AbstractImage)

namespace {

constexpr const unsigned short* kClassName = u"RasterImage"_w;

/// The bytes per pixel a header asks for, or 0 when it describes no raster picture.
int headerBytesPerPixel(PixelDataType type, int bytesPerPixel) {
  // Colour takes 3 or 4 bytes; a grey type must match its sample size exactly, so
  // PIXEL_TYPE_UNSIGNED_SHORT with 2 bytes gives 2 and with 1 byte gives 0.
  if (type == PIXEL_TYPE_COLOR) return bytesPerPixel == 3 || bytesPerPixel == 4 ? bytesPerPixel : 0;
  const int sample = bytesPerSample(type);
  return sample != 0 && sample == bytesPerPixel ? sample : 0;
}

/// The pixel types of grey pictures, by sample format and bits.
struct GreyKind {
  PixelDataType type;
  SampleFormat format;
  int bitsPerSample;
};
// Searched in both directions, by format and bits when reading and by type when writing. Each type
// and each pair of format and bits must stay unique, or a picture would come back as another type
// than it was written from.
constexpr GreyKind kGreyKinds[] = {
    {PIXEL_TYPE_UNSIGNED_CHAR, SampleFormat::Unsigned, 8},
    {PIXEL_TYPE_CHAR, SampleFormat::Signed, 8},
    {PIXEL_TYPE_UNSIGNED_SHORT, SampleFormat::Unsigned, 16},
    {PIXEL_TYPE_SHORT, SampleFormat::Signed, 16},
    {PIXEL_TYPE_INT, SampleFormat::Signed, 32},
    {PIXEL_TYPE_FLOAT, SampleFormat::Float, 32},
};

PixelDataType pixelTypeOfPicture(const std::string& path, const PixelBuffer& picture) {
  // Sample format and bits decide only for one channel: 32 bits give PIXEL_TYPE_INT when signed
  // and PIXEL_TYPE_FLOAT when floating point.
  if (picture.channels != 1) return PIXEL_TYPE_COLOR;
  for (const GreyKind& kind : kGreyKinds) {
    if (kind.format == picture.format && kind.bitsPerSample == picture.bitsPerSample) {
      return kind.type;
    }
  }
  throwReadError(path, "no pixel type holds grey of " + std::to_string(picture.bitsPerSample) +
                           " bits of that sample format");
}

/// The picture a raster of that layout is written as; `path` names the file in errors.
PixelBuffer pictureOfLayout(const std::string& path, const RasterLayout& layout) {
  PixelBuffer picture;
  picture.width = layout.width;
  picture.height = layout.height;
  picture.depth = layout.depth;
  if (layout.type == PIXEL_TYPE_COLOR) {
    // Colour has one byte per channel, so the bytes per pixel are the channel count. The sample
    // format and bits stay at PixelBuffer's defaults.
    picture.channels = layout.bytesPerPixel;
    return picture;
  }
  for (const GreyKind& kind : kGreyKinds) {
    if (kind.type == layout.type) {
      picture.format = kind.format;
      picture.bitsPerSample = kind.bitsPerSample;
      return picture;
    }
  }
  throwWriteError(path, std::string("pixels of type \"") + pixelTypeName(layout.type) +
                            "\" cannot be written to image files");
}

}  // namespace

RasterImage::RasterImage() = default;

// The virtual host base keeps its own reference count: a copy starts unreferenced.
RasterImage::RasterImage(const RasterImage& other)
    : trel::CountedObject(),
      AbstractImage(other),
      m_layout(other.m_layout),
      m_pixels(other.m_pixels),
      m_range(other.m_range),
      m_rangeKnown(other.m_rangeKnown) {}

RasterImage& RasterImage::operator=(const RasterImage& other) {
  if (this == &other) return *this;
  // Copied before anything is assigned, so running out of memory here leaves this image as it was.
  HostBytes pixels(other.m_pixels);
  AbstractImage::operator=(other);
  m_layout = other.m_layout;
  m_pixels = std::move(pixels);
  m_range = other.m_range;
  m_rangeKnown = other.m_rangeKnown;
  return *this;
}

RasterImage::~RasterImage() = default;

void RasterImage::setPixelLayout(PixelDataType type, int width, int height, int depth,
                                 int colorChannels) {
  // colorChannels counts only for colour; a grey type brings its own sample size.
  RasterLayout layout{type, width, height, depth,
                      type == PIXEL_TYPE_COLOR ? colorChannels : bytesPerSample(type)};
  const std::size_t bytes =
      headerBytesPerPixel(type, layout.bytesPerPixel) == 0 ? 0 : storageBytes(layout);
  if (bytes == 0) {
    throw trel::Exception(
        u"RasterImage: no raster of %i x %i x %i pixels of type %i with %i "
        u"colour channels"_w,
        width, height, depth, static_cast<int>(type), colorChannels);
  }
  // Allocated before describe changes the header, so a failed allocation leaves header and pixels
  // in agreement.
  HostBytes pixels(bytes);
  describe(layout);
  takePixels(layout, std::move(pixels));
}

// Fills in the header only; the callers follow it with takePixels. Rows have no padding: a width
// of 5 at 3 bytes per pixel gives a row width of 15 and 24 bits per pixel.
void RasterImage::describe(const RasterLayout& layout) {
  m_headerFlag = true;
  m_pixelType = layout.type;
  m_bytesPerPixel = layout.bytesPerPixel;
  m_bitsPerPixel = 8 * layout.bytesPerPixel;
  m_byteAlignment = 1;
  m_rowWidth = layout.width * layout.bytesPerPixel;
  // Set before the spacing loop, which runs to this number. A depth of 1 makes a 2-D image, a
  // greater one a 3-D image.
  setNumberOfDimensions(layout.depth == 1 ? 2 : 3);
  setWidth(layout.width);
  setHeight(layout.height);
  setDepth(layout.depth);
  for (int i = 0; i < m_numberOfDimensions; ++i) setSpacing(1.0, static_cast<unsigned int>(i));
}

// The caller may write through the pointer, so the cached range is dropped at once. Writes through
// a pointer kept from before the range was last computed go unnoticed; ask again, or call
// computePixelIntensityRange after them.
unsigned char* RasterImage::pixelBytes() {
  m_rangeKnown = false;
  return m_pixels.data();
}

void RasterImage::adoptPixels(const RasterLayout& layout, HostBytes pixels) {
  // The buffer must have exactly the size the layout needs. The header fields are not touched
  // here.
  if (storageBytes(layout) != pixels.size() ||
      headerBytesPerPixel(layout.type, layout.bytesPerPixel) == 0) {
    throw trel::Exception(u"RasterImage::adoptPixels: %u bytes do not fit the layout"_w,
                          static_cast<unsigned int>(pixels.size()));
  }
  takePixels(layout, std::move(pixels));
}

void RasterImage::readFile(const std::string& path) {
  // The file is read and its pixel type found before this image changes, so a file that cannot be
  // read leaves the old picture in place.
  PixelBuffer picture = readImageFile(path);
  const RasterLayout layout{pixelTypeOfPicture(path, picture), picture.width, picture.height,
                            picture.depth, picture.bytesPerPixel()};
  describe(layout);
  // Spacings the file states replace the 1.0 of a fresh header.
  for (int i = 0; i < m_numberOfDimensions; ++i) {
    // A spacing of 0 or less counts as not stated.
    if (picture.spacings[i] > 0) setSpacing(picture.spacings[i], static_cast<unsigned int>(i));
  }
  takePixels(layout, std::move(picture.samples));
}

void RasterImage::readFile(const trel::BaseString<unsigned short>& path) {
  readFile(trel::toUtf8(path.c_str()));
}

PixelBuffer RasterImage::pictureToWrite(const std::string& path) const {
  if (!hasPixelData()) throwWriteError(path, "the image has no pixel data");
  // Size and pixel type come from m_layout, which matches the buffer; only the spacings come from
  // the header. A header edited since the pixels were taken therefore cannot make a writer run
  // past them.
  PixelBuffer picture = pictureOfLayout(path, m_layout);
  for (int i = 0; i < std::min(m_numberOfDimensions, 3); ++i) {
    picture.spacings[i] = getSpacing(static_cast<unsigned int>(i));
  }
  // The writers only read the picture, and it does not outlive this image's pixels: a view
  // instead of a copy, which would double the memory a write takes and cost a pass over it.
  picture.samples = HostBytes::borrowed(m_pixels.data(), m_pixels.size());
  return picture;
}

void RasterImage::writeFile(const std::string& path, const ImageWriteOptions& options) const {
  writeImageFile(path, pictureToWrite(path), options);
}

void RasterImage::writeFile(const std::string& path, ImageFormat format,
                            const ImageWriteOptions& options) const {
  writeImageFile(path, pictureToWrite(path), format, options);
}

bool RasterImage::fitsFormat(ImageFormat format) const {
  // An image without pixel data, or of a type no file can hold, throws here instead of giving
  // false.
  const PixelBuffer picture = pictureToWrite("");
  // A single slice needs only the first test; a depth of 12 also needs a format that holds stacks.
  return imageFormatFacts(format).holds(picture) &&
         (picture.depth == 1 || imageFormatFacts(format).holdsStacks);
}

void RasterImage::writeFile(const trel::BaseString<unsigned short>& path) const {
  writeFile(trel::toUtf8(path.c_str()));
}

const unsigned short* RasterImage::getName() const {
  return NodeImpl<BaseImage, trel::iNode>::getName();
}

trel::iNode* RasterImage::cloneNode(bool deep) const {
  return trel::wrapClassForm(kClassName, u"cloneNode"_w, [&]() -> trel::iNode* {
    // Not yet referenced when it is returned, so it is held by a plain pointer meanwhile.
    RasterImage* copy = trel::identity::clone<RasterImage>(*this);
    try {
      copy->setName(getName());
      copy->setValue(getValue());
      copyImageNode(copy, deep);
    } catch (...) {
      // Nothing references the copy yet, so it has to be deleted here before the exception goes
      // on.
      copy->deleteInstance();
      throw;
    }
    return copy;
  });
}

void RasterImage::assignFromNode(const trel::iNode* node, bool deep) {
  trel::wrapClassForm(kClassName, u"assignFromNode"_w, [&] {
    if (node == nullptr) throw trel::Exception(u"%ls"_w, trel::CNodeImplBase::NullNodeMsg);
    if (node == this) return;
    AssignFrom(node, deep);
    // What is taken depends on the source: a node that is no image stops here, another image class
    // gives its header too, and a RasterImage also its pixels. The last test matters because
    // copyPixelData throws for other classes.
    const BaseImage* image = node->as<BaseImage>();
    if (image == nullptr) return;
    copyHeader(image);
    if (image->as<RasterImage>() != nullptr) copyPixelData(image);
  });
}

// Works from the header as it stands. Anything but 2 or 3 dimensions, or a pixel size that does
// not fit the type, gives false and keeps the pixels there were.
bool RasterImage::allocatePixelData() {
  const RasterLayout layout{m_pixelType, getWidth(), getHeight(), getDepth(),
                            headerBytesPerPixel(m_pixelType, m_bytesPerPixel)};
  const bool rasterShape = m_numberOfDimensions == 2 || m_numberOfDimensions == 3;
  const std::size_t bytes = rasterShape ? storageBytes(layout) : 0;
  if (bytes == 0) return false;
  try {
    // The new buffer is made before the old one is let go, so both take memory for a moment, and a
    // failed allocation loses nothing.
    takePixels(layout, HostBytes(bytes));
  } catch (const trel::MemoryException&) {
    return false;
  }
  m_rowWidth = layout.width * layout.bytesPerPixel;
  return true;
}

void RasterImage::releasePixelData() {
  // An empty buffer also resets the layout; the header keeps its sizes, so allocatePixelData can
  // bring the pixels back.
  takePixels(RasterLayout{}, HostBytes());
}

void* RasterImage::getPixelData() {
  return pixelBytes();
}

unsigned int RasterImage::getPixelDataSize() const {
  return static_cast<unsigned int>(m_pixels.size());
}

bool RasterImage::hasPixelData() const {
  return !m_pixels.isEmpty();
}

double RasterImage::getPixelValue(unsigned int x, unsigned int y, unsigned int z) const {
  return readPixel(m_layout, m_pixels.data() + checkedOffset(x, y, z));
}

void RasterImage::setPixelValue(double value, unsigned int x, unsigned int y, unsigned int z) {
  // Checked before pixelBytes is called, so a bad index throws without dropping the cached range.
  const std::size_t offset = checkedOffset(x, y, z);
  writePixel(m_layout, pixelBytes() + offset, value);
}

void RasterImage::fillPixelData(double value) {
  if (!hasPixelData()) return;
  unsigned char* pixels = pixelBytes();
  const auto step = static_cast<std::size_t>(m_layout.bytesPerPixel);
  // The value is converted once, for the first pixel, whose bytes are then repeated: with 3 bytes
  // per pixel they go to offsets 3, 6, 9 and on to the end.
  writePixel(m_layout, pixels, value);
  for (std::size_t offset = step; offset < m_pixels.size(); offset += step) {
    std::copy(pixels, pixels + step, pixels + offset);
  }
}

void RasterImage::copyHeader(const BaseImage* source) {
  AbstractImage::copyHeader(source);
}

void RasterImage::copyPixelData(const BaseImage* source) {
  const RasterImage& raster = requireRaster(source, "copyPixelData");
  if (&raster == this) return;
  // Only pixels and layout are taken; the header has to be copied separately, as assignFromNode
  // does.
  takePixels(raster.m_layout, HostBytes(raster.m_pixels));
}

bool RasterImage::hasSameGeometry(const BaseImage* other) const {
  return AbstractImage::hasSameGeometry(other);
}

BaseImage* RasterImage::createCompatibleImage() const {
  RasterImage* image = newInstance();
  try {
    // Only the header is copied: the new image has no pixels until allocatePixelData is called on
    // it.
    image->copyHeader(this);
  } catch (...) {
    image->deleteInstance();
    throw;
  }
  return image;
}

double RasterImage::getPixelIntensityMinimum() const {
  return intensityRange().minimum;
}

double RasterImage::getPixelIntensityMaximum() const {
  return intensityRange().maximum;
}

void RasterImage::computePixelIntensityRange() {
  m_rangeKnown = false;
  intensityRange();
}

// Taken as given, without a look at the pixels. It lasts until the next takePixels or pixelBytes,
// so set it after the pixels are in place; even a getPixelData call meant for reading drops it.
void RasterImage::setKnownIntensityRange(const IntensityRange& range) {
  m_range = range;
  m_rangeKnown = true;
}

void RasterImage::Clear() {
  AbstractImage::Clear();
}

void RasterImage::OnActivate() {
  resetHeader();
}

void RasterImage::OnDeactivate() {
  releasePixelData();
  setName(nullptr);
  Clear();
}

const RasterImage& RasterImage::requireRaster(const BaseImage* source,
                                              const char* operation) const {
  const RasterImage* raster = source != nullptr ? source->as<RasterImage>() : nullptr;
  if (raster == nullptr) {
    throw trel::Exception("RasterImage::%hs: the source is not an %hs", operation, Tag.getText());
  }
  return *raster;
}

std::size_t RasterImage::checkedOffset(unsigned int x, unsigned int y, unsigned int z) const {
  // Each coordinate is checked by itself, because a wrong one can still land inside the buffer: in
  // an image 4 wide, x = 4 in row 0 would reach the first pixel of row 1. The exception carries
  // the index and the highest one allowed, here 3.
  if (!hasPixelData()) throw trel::Exception(u"RasterImage: the image has no pixel data"_w);
  if (x >= static_cast<unsigned int>(m_layout.width)) {
    throw trel::InvalidIndexException(static_cast<int>(x), m_layout.width - 1);
  }
  if (y >= static_cast<unsigned int>(m_layout.height)) {
    throw trel::InvalidIndexException(static_cast<int>(y), m_layout.height - 1);
  }
  if (z >= static_cast<unsigned int>(m_layout.depth)) {
    throw trel::InvalidIndexException(static_cast<int>(z), m_layout.depth - 1);
  }
  return m_layout.offsetOf(x, y, z);
}

void RasterImage::takePixels(RasterLayout layout, HostBytes pixels) {
  // Keeps the layout empty exactly when the buffer is, so sizes never describe pixels that are
  // gone.
  m_layout = pixels.isEmpty() ? RasterLayout{} : layout;
  m_pixels = std::move(pixels);
  m_rangeKnown = false;
}

const IntensityRange& RasterImage::intensityRange() const {
  // Scans the pixels on the first request and answers from the cache afterwards. The method is
  // const but writes the cached members when it scans.
  if (!m_rangeKnown) {
    m_range = computeIntensityRange(m_layout, m_pixels.data());
    m_rangeKnown = true;
  }
  return m_range;
}

}  // namespace trel::raster
