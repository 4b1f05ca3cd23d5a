// The basic image properties of an output image, the texts of the pixel types, and reading a
// host global variable as text.
#include "component/AbstractImagingComponent.h"

#include "host/core/ExceptionWrapping.h"
#include "host/properties/Value.h"
#include "host/run/GlobalText.h"
#include "image/BaseImage.h"
#include "image/ImagingNames.h"
#include "image/PixelTypes.h"

using namespace trel::literals;

namespace names = trel::imaging::names;

namespace {

/// The collection stores a copy of the value, so the value itself needs no storage of its own.
void setDouble(trel::iPropertyCollection& properties, const unsigned short* name, double value) {
  const trel::DoubleValue held(value);
  properties.setProperty(name, held, false);
}

/// The text form stores one new text value straight from `text`.
void setText(trel::iPropertyCollection& properties, const unsigned short* name,
             const unsigned short* text) {
  properties.setProperty(name, text, false);
}

}  // namespace

void AbstractImagingComponent::addBasicImageProperties(BaseImage* image) {
  trel::wrapClassForm(u"AbstractImagingComponent"_w, u"addBasicImageProperties()"_w, [&] {
    if (image == nullptr) return;
    trel::iPropertyCollection* properties = image->getProperties();
    if (properties == nullptr) throw trel::Exception("Cannot dereference a NULL pointer");
    setDouble(*properties, names::Width, static_cast<double>(image->getWidth()));
    setDouble(*properties, names::Height, static_cast<double>(image->getHeight()));
    // A property that is not written for this image goes, so that a value copied from the
    // input (a volume's depth, a grey image's intensity range) does not describe the output.
    if (image->getDepth() > 1) {
      setDouble(*properties, names::Depth, static_cast<double>(image->getDepth()));
    } else {
      properties->removeProperty(names::Depth);
    }
    const PixelDataType type = image->getPixelType();
    setText(*properties, names::PixelType, trel::imaging::pixelTypeFacts(type).wideName);
    if (type != PIXEL_TYPE_COLOR) {
      setDouble(*properties, names::ImagePixelIntensityMinimum, image->getPixelIntensityMinimum());
      setDouble(*properties, names::ImagePixelIntensityMaximum, image->getPixelIntensityMaximum());
    } else {
      properties->removeProperty(names::ImagePixelIntensityMinimum);
      properties->removeProperty(names::ImagePixelIntensityMaximum);
    }
  });
}

AbstractImagingComponent::WideString AbstractImagingComponent::getPixelTypeString(
    const trel::Ptr<BaseImage>& image) {
  WideString text(u""_w);
  if (image) text = trel::imaging::pixelTypeFacts(image->getPixelType()).wideName;
  return text;
}

bool AbstractImagingComponent::getGlobalAsString(const trel::iContext* context,
                                                 const WideString& name, WideString& value) {
  return trel::getGlobalAsString(context, name, value);
}
