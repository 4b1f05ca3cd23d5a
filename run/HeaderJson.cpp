// The JSON object of an image header.
#include "run/HeaderJson.h"

#include "containers/Ptr.h"
#include "host/io/MemoryStream.h"

namespace trel::run {

Json headerJson(const HeaderFields& fields, unsigned int bytesRead) {
  Json spacings = Json::array();
  for (double spacing : fields.spacings) spacings.push_back(jsonNumber(spacing));
  return Json{{"headerFlag", fields.headerFlag},
              {"bitsPerPixel", fields.bitsPerPixel},
              {"bytesPerPixel", fields.bytesPerPixel},
              {"byteAlignment", fields.byteAlignment},
              {"rowWidth", fields.rowWidth},
              {"pixelType", fields.pixelType},
              {"colorSpaceType", fields.colorSpaceType},
              {"numberOfDimensions", fields.numberOfDimensions},
              {"sizes", fields.sizes},
              {"spacings", spacings},
              {"bytesRead", bytesRead}};
}

HeaderFields headerOf(const AbstractImage& image, unsigned int& bytes) {
  const Ptr<MemoryOutputStream> written(new MemoryOutputStream());
  // The header's own form, whatever a concrete class writes around it.
  image.AbstractImage::serialize(*written);
  const Ptr<MemoryInputStream> reading(new MemoryInputStream(written->getBytes()));
  const Ptr<HeaderImage> header(new HeaderImage());
  header->deserialize(*reading);
  bytes = reading->getPosition();
  return header->getFields();
}

}  // namespace trel::run
