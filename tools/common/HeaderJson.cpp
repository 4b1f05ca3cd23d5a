// The JSON object of an image header.
#include "tools/common/HeaderJson.h"

#include "containers/Ptr.h"
#include "host/io/MemoryStream.h"

namespace trel::tools {

// Gets the header fields of an image and writes them as a JSON object. headerOf obtains them by a
// round trip through memory, serialising the image and reading the bytes back as a HeaderImage;
// writeHeader then puts out such fields together with a byte count.
void writeHeader(JsonWriter& json, const HeaderFields& fields, unsigned int bytesRead) {
  json.beginObject();
  json.key("headerFlag").boolean(fields.headerFlag);
  json.key("bitsPerPixel").integer(fields.bitsPerPixel);
  json.key("bytesPerPixel").integer(fields.bytesPerPixel);
  json.key("byteAlignment").integer(fields.byteAlignment);
  json.key("rowWidth").integer(fields.rowWidth);
  json.key("pixelType").integer(fields.pixelType);
  json.key("colorSpaceType").integer(fields.colorSpaceType);
  json.key("numberOfDimensions").integer(fields.numberOfDimensions);
  json.key("sizes").beginArray(true);
  for (int size : fields.sizes) json.integer(size);
  json.endArray();
  json.key("spacings").beginArray(true);
  for (double spacing : fields.spacings) json.number(spacing);
  json.endArray();
  json.key("bytesRead").integer(bytesRead);
  json.endObject();
}

HeaderFields headerOf(const AbstractImage& image, unsigned int& bytes) {
  const Ptr<MemoryOutputStream> written(new MemoryOutputStream());
  // The header's own form, whatever a concrete class writes around it.
  image.AbstractImage::serialize(*written);
  const Ptr<MemoryInputStream> reading(new MemoryInputStream(written->getBytes()));
  const Ptr<HeaderImage> header(new HeaderImage());
  header->deserialize(*reading);
  // Must follow deserialize: the position is then the number of bytes the header took.
  bytes = reading->getPosition();
  return header->getFields();
}

}  // namespace trel::tools
