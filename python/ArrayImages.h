// NumPy arrays as images and images as NumPy arrays. A grey picture is (height, width), a volume
// (depth, height, width), a colour picture (height, width, 3 or 4) of uint8, or with a depth
// (depth, height, width, 3 or 4); the sample type is the pixel type's (PixelTypes.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>

#include "containers/Ptr.h"
#include "raster/RasterImage.h"

namespace trel::python {

struct ArrayImageOptions {
  std::string name = "image";
  /// The "ImageTag" property; the name when not given, as an image read from a file is tagged.
  std::optional<std::string> tag;
  /// In the header's order: x, y, then z for a volume. 1.0 each when empty.
  std::vector<double> spacing;
  /// Whether the last axis holds colour channels; when not given, a uint8 array of 3 or 4
  /// dimensions whose last axis has 3 or 4 entries is colour.
  std::optional<bool> color;
};

/// A new image with a copy of the array's pixels. Raises std::invalid_argument saying what
/// shape or sample type would do for an array that is no picture.
Ptr<raster::RasterImage> imageFromArray(const pybind11::array& array,
                                        const ArrayImageOptions& options);

/// The shape of the image's pixels as an array.
std::vector<pybind11::ssize_t> arrayShapeOf(const raster::RasterLayout& layout);

/// The image's pixels as an array: read-only and sharing the pixels, with `owner` (which must
/// keep the image alive) as its base, or a writable copy.
pybind11::array arrayOfImage(const raster::RasterImage& image, pybind11::handle owner, bool copy);

}  // namespace trel::python
