// The JSON object of an image header, as `trel-header decode` prints it and as the other tools
// show the header of every image node.
#pragma once

#include "containers/Ptr.h"
#include "image/AbstractImage.h"
#include "run/HeaderImage.h"
#include "run/Json.h"

namespace trel::run {

/// Every header field under its name, in the header's order, then "bytesRead": n.
Json headerJson(const AbstractImage& header, unsigned int bytesRead);

/// The header of an image as its serialized form reads back: written with the image header's
/// own serialization and read into a HeaderImage. `bytes` receives the length of that form.
Ptr<HeaderImage> headerOf(const AbstractImage& image, unsigned int& bytes);

}  // namespace trel::run
