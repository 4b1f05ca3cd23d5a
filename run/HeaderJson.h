// The JSON object of an image header, as `trel-header decode` prints it and as the other tools
// show the header of every image node.
#pragma once

#include "run/HeaderImage.h"
#include "run/Json.h"

namespace trel::run {

/// {"headerFlag": bool, the seven integers, "sizes": [...], "spacings": [...], "bytesRead": n}.
Json headerJson(const HeaderFields& fields, unsigned int bytesRead);

/// The header of an image as its serialized form reads back: written with the image header's
/// own serialization and read into a HeaderImage. `bytes` receives the length of that form.
HeaderFields headerOf(const AbstractImage& image, unsigned int& bytes);

}  // namespace trel::run
