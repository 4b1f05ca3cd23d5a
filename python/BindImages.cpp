// trel.Image and trel.Record.
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "host/core/WideText.h"
#include "python/ArrayImages.h"
#include "python/Bindings.h"
#include "python/Handles.h"
#include "python/PythonTrees.h"

namespace py = pybind11;

namespace trel::python {

namespace {

// Walks depth first, with a node before its children and children by index, which gives document
// order. An image's own children are searched as well. Each handle also carries the root, so
// holding one image keeps the whole tree.
void collectImages(const Host& host, const Ptr<iNode>& root, const iNode& node, py::list& images) {
  if (const auto* image = node.as<raster::RasterImage>()) {
    // The tree is walked as const, but the handle's pointer type is not, hence the cast.
    images.append(
        ImageHandle{host, Ptr<raster::RasterImage>(const_cast<raster::RasterImage*>(image)), root});
  }
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    collectImages(host, root, *node.getChildAt(index), images);
  }
}

// Gives the root already held, or else builds one. The interpreter lock is released for the whole
// body so that other Python threads can go on meanwhile; nothing in this scope may touch a Python
// object.
Ptr<iNode> builtRoot(const RecordHandle& record) {
  const py::gil_scoped_release unlocked;
  return record.root ? record.root : record.build();
}

}  // namespace

py::list imagesOf(const Host& host, const Ptr<iNode>& root) {
  py::list images;
  // A null root gives an empty list rather than an error, which covers a result without a record.
  if (root) collectImages(host, root, *root, images);
  return images;
}

void bindImages(py::module_& m) {
  py::class_<ImageHandle>(m, "Image",
                          "An image of a record: its pixels as NumPy arrays, and its header.")
      .def_property_readonly(
          "name", [](const ImageHandle& self) { return py::cast(toUtf8(self.image->getName())); })
      .def_property_readonly("pixel_type",
                             [](const ImageHandle& self) {
                               return raster::pixelTypeName(self.image->pixelLayout().type);
                             })
      .def_property_readonly("shape",
                             [](const ImageHandle& self) {
                               // The vector converts to a Python list; it is turned into a tuple
                               // to match the `shape` of a NumPy array.
                               return py::tuple(py::cast(arrayShapeOf(self.image->pixelLayout())));
                             })
      .def_property_readonly("spacing",
                             [](const ImageHandle& self) {
                               // Copied into a standard vector because that is what pybind11 turns
                               // into a Python list.
                               std::vector<double> spacing;
                               for (double value : self.image->getSpacings()) {
                                 spacing.push_back(value);
                               }
                               return spacing;
                             })
      .def_property_readonly(
          "properties",
          [](const ImageHandle& self) {
            // Converts this node without pixels and picks one entry of the result. Using `get`
            // instead of indexing gives None when that entry is absent.
            return treeToPython(*self.image, self.host, self.tree, false).attr("get")("properties");
          })
      .def(
          "array",
          [](py::object self, bool copy) {
            // `self` is taken as a Python object because the view needs one as its base: the array
            // holds the Image, and the Image holds the tree.
            return arrayOfImage(*self.cast<const ImageHandle&>().image, self, copy);
          },
          py::arg("copy") = false,
          "The pixels: a read-only view that keeps the image alive, or a writable copy.")
      .def(
          "__array__",
          [](py::object self, py::object dtype) {
            // NumPy calls this for `numpy.asarray(image)`. With no dtype it hands out the shared
            // read-only view; with one, `astype` gives a converted array and the image stays
            // untouched.
            py::array view = arrayOfImage(*self.cast<const ImageHandle&>().image, self, false);
            return dtype.is_none() ? view : py::array(view.attr("astype")(dtype));
          },
          py::arg("dtype") = py::none())
      .def("__repr__", [](const ImageHandle& self) {
        return "<trel.Image " + toUtf8(self.image->getName()) + " " +
               py::str(py::tuple(py::cast(arrayShapeOf(self.image->pixelLayout()))))
                   .cast<std::string>() +
               " " + raster::pixelTypeName(self.image->pixelLayout().type) + ">";
      });

  py::class_<RecordHandle>(m, "Record", "A data record to run: a tree, or image files.")
      .def_property_readonly("source", &RecordHandle::source)
      .def_property_readonly("files", [](const RecordHandle& self) { return self.files; })
      .def(
          "tree",
          [](const RecordHandle& self, bool pixels) {
            // The root is kept in a local and passed twice, as the node to convert and as the tree
            // that the conversion may hold on to.
            const Ptr<iNode> root = builtRoot(self);
            return treeToPython(*root, self.host, root, pixels);
          },
          py::arg("pixels") = true, "The record's tree as nested dicts.")
      .def_property_readonly(
          "images", [](const RecordHandle& self) { return imagesOf(self.host, builtRoot(self)); })
      .def("__repr__",
           [](const RecordHandle& self) { return "<trel.Record " + self.source() + ">"; });
}

}  // namespace trel::python
