// Converting between NumPy arrays and raster images.
#include "python/ArrayImages.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "containers/Array.h"
#include "host/core/WideText.h"
#include "image/PixelTypes.h"

namespace py = pybind11;

namespace trel::python {

namespace {

/// The pixel type whose sample type the array holds, from the one table of pixel types.
std::optional<PixelDataType> sampleTypeOf(const py::array& array) {
  // Stays empty when no entry of the table matches, which the caller turns into an error naming
  // the accepted types.
  std::optional<PixelDataType> found;
  for (const imaging::PixelTypeFacts& facts : imaging::kPixelTypes) {
    // Only the type of `sample` matters, not its value. The check compares dtypes and not memory
    // layout, so a sliced or transposed array still matches, while one in foreign byte order does
    // not.
    imaging::visitSampleType(facts.type, [&](auto sample) {
      if (py::isinstance<py::array_t<decltype(sample)>>(array)) found = facts.type;
    });
    if (found) break;
  }
  return found;
}

// A guess from shape and dtype alone. A uint8 array of (480, 640, 3) is colour and one of (3, 480,
// 640) is a grey volume, but a grey uint8 volume of (10, 20, 4) is also taken for colour unless
// the caller sets `color` to false.
bool looksLikeColor(const py::array& array) {
  const py::ssize_t last = array.ndim() > 0 ? array.shape(array.ndim() - 1) : 0;
  return (array.ndim() == 3 || array.ndim() == 4) && (last == 3 || last == 4) &&
         py::isinstance<py::array_t<std::uint8_t>>(array);
}

// Narrows an axis length to the int that the image takes. Empty axes are refused here too, so no
// image with a zero side is created.
int sizeOf(py::ssize_t size) {
  if (size <= 0 || size > std::numeric_limits<int>::max()) {
    throw std::invalid_argument("an image array needs every axis from 1 to " +
                                std::to_string(std::numeric_limits<int>::max()) +
                                " entries long, not " + std::to_string(size));
  }
  return static_cast<int>(size);
}

[[noreturn]] void refuseShape(const py::array& array, bool color) {
  throw std::invalid_argument(
      "an image array of " + std::to_string(array.ndim()) + " dimensions is no picture; give " +
      (color ? "(height, width, 3 or 4) or (depth, height, width, 3 or 4) for colour"
             : "(height, width) or (depth, height, width)"));
}

[[noreturn]] void refuseSampleType(const py::array& array) {
  throw std::invalid_argument("an image array of " + py::str(array.dtype()).cast<std::string>() +
                              " has no pixel type; give uint8, int8, uint16, int16, int32 or "
                              "float32 in the machine's byte order");
}

// Expects the pixel layout to be set already, because the number of spacings is checked against
// the image's dimensions.
void describe(raster::RasterImage& image, const ArrayImageOptions& options) {
  image.setName(fromUtf8(options.name).data());
  image.getProperties()->setProperty(u"ImageTag"_w,
                                     fromUtf8(options.tag.value_or(options.name)).data(), false);
  // With no spacing given, the image keeps the spacings it already has.
  if (options.spacing.empty()) return;
  if (static_cast<int>(options.spacing.size()) != image.getNumberOfDimensions()) {
    throw std::invalid_argument("spacing needs " + std::to_string(image.getNumberOfDimensions()) +
                                " values (x, y" +
                                (image.getNumberOfDimensions() == 3 ? ", z" : "") + "), not " +
                                std::to_string(options.spacing.size()));
  }
  Array<double> spacings;
  for (double spacing : options.spacing) spacings.append(spacing);
  image.setSpacings(spacings);
}

}  // namespace

Ptr<raster::RasterImage> imageFromArray(const py::array& array, const ArrayImageOptions& options) {
  // An explicit option wins over the guess, in either direction.
  const bool color = options.color.value_or(looksLikeColor(array));
  const std::optional<PixelDataType> sample = sampleTypeOf(array);
  if (!sample) refuseSampleType(array);
  // The guess accepts only uint8, so this is reached only when the caller asked for colour.
  if (color && *sample != PIXEL_TYPE_UNSIGNED_CHAR) {
    throw std::invalid_argument("a colour image array holds uint8 channels, not " +
                                py::str(array.dtype()).cast<std::string>());
  }
  // Counts the axes without the channel axis. For (5, 480, 640, 3) in colour, `axes` is 3, so
  // depth is axis 0 (5), height axis 1 (480) and width axis 2 (640). Checking the count first also
  // keeps the axis lookups below within the array: a colour request with no dimensions gives -1
  // and is refused.
  const py::ssize_t axes = array.ndim() - (color ? 1 : 0);
  if (axes != 2 && axes != 3) refuseShape(array, color);
  const int channels = color ? sizeOf(array.shape(array.ndim() - 1)) : 0;
  if (color && channels != 3 && channels != 4) refuseShape(array, color);
  const int depth = axes == 3 ? sizeOf(array.shape(0)) : 1;
  const int height = sizeOf(array.shape(axes - 2));
  const int width = sizeOf(array.shape(axes - 1));
  const Ptr<raster::RasterImage> image(raster::RasterImage::newInstance());
  image->setPixelLayout(color ? PIXEL_TYPE_COLOR : *sample, width, height, depth,
                        color ? channels : 3);
  // The copy below reads one continuous block, so a transposed or strided array is first brought
  // into row order. An array already laid out that way is used as it is.
  const py::array contiguous = py::array::ensure(array, py::array::c_style | py::array::forcecast);
  // The copy takes its length from the image's layout, so a different size on the array's side
  // would read past its end or leave part of it out.
  if (static_cast<std::size_t>(contiguous.nbytes()) != image->pixelLayout().byteCount()) {
    throw std::invalid_argument("the image array's bytes do not fill its picture");
  }
  std::memcpy(image->pixelBytes(), contiguous.data(), image->pixelLayout().byteCount());
  describe(*image, options);
  return image;
}

// A depth of 1 gets no axis, so an array of (1, 480, 640) comes back as (480, 640). For colour,
// the bytes per pixel are the channel count, since each channel is one byte.
std::vector<py::ssize_t> arrayShapeOf(const raster::RasterLayout& layout) {
  std::vector<py::ssize_t> shape;
  if (layout.depth > 1) shape.push_back(layout.depth);
  shape.push_back(layout.height);
  shape.push_back(layout.width);
  if (layout.type == PIXEL_TYPE_COLOR) shape.push_back(layout.bytesPerPixel);
  return shape;
}

py::array arrayOfImage(const raster::RasterImage& image, py::handle owner, bool copy) {
  const raster::RasterLayout& layout = image.pixelLayout();
  py::dtype dtype = py::dtype::of<std::uint8_t>();
  imaging::visitSampleType(layout.type,
                           [&](auto sample) { dtype = py::dtype::of<decltype(sample)>(); });
  const std::vector<py::ssize_t> shape = arrayShapeOf(layout);
  if (image.pixelBytes() == nullptr || copy) {
    py::array result(dtype, shape);
    if (image.pixelBytes() != nullptr) {
      std::memcpy(result.mutable_data(), image.pixelBytes(), layout.byteCount());
    }
    return result;
  }
  // Passing a base makes NumPy refer to the image's memory; without one, pybind11 would copy it.
  // The empty strides mean plain row order.
  py::array view(dtype, shape, {}, image.pixelBytes(), owner);
  // The memory is the image's own, so a write through the view would change the image behind every
  // other holder of it.
  view.attr("setflags")(py::arg("write") = false);
  return view;
}

}  // namespace trel::python
