// The JSON object of an image header.
#include "run/HeaderJson.h"

#include <type_traits>

#include "host/io/MemoryStream.h"

namespace trel::run {

namespace {

template <class T>
Json fieldJson(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<int>(value);
  } else {
    return value;
  }
}
Json fieldJson(const Array<int>& sizes) {
  Json json = Json::array();
  for (int size : sizes) json.push_back(size);
  return json;
}
Json fieldJson(const Array<double>& spacings) {
  Json json = Json::array();
  for (double spacing : spacings) json.push_back(jsonNumber(spacing));
  return json;
}

}  // namespace

Json headerJson(const AbstractImage& header, unsigned int bytesRead) {
  Json json = Json::object();
  header.visitHeaderFields([&](const imaging::HeaderField& field, const auto& member) {
    json[field.name] = fieldJson(member);
  });
  json["bytesRead"] = bytesRead;
  return json;
}

Ptr<HeaderImage> headerOf(const AbstractImage& image, unsigned int& bytes) {
  const Ptr<MemoryOutputStream> written(new MemoryOutputStream());
  // The header's own form, whatever a concrete class writes around it.
  image.AbstractImage::serialize(*written);
  const Ptr<MemoryInputStream> reading(new MemoryInputStream(written->getBytes()));
  Ptr<HeaderImage> header(new HeaderImage());
  header->deserialize(*reading);
  bytes = reading->getPosition();
  return header;
}

}  // namespace trel::run
