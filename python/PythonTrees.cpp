// Converting node trees between the host and Python.
#include "python/PythonTrees.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "host/core/WideText.h"
#include "host/nodes/NewNode.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"
#include "image/AbstractImage.h"
#include "python/ArrayImages.h"
#include "python/Handles.h"
#include "run/HeaderImage.h"
#include "run/HeaderJson.h"

namespace py = pybind11;

namespace trel::python {

namespace {

// Converts nested Python objects into host node trees, and host trees into dicts. Inward,
// treeFromPython starts nodeFrom with an empty place; nodeFrom chooses between a dict and bare
// pixels, and nodeFromDict calls it again for each child, extending the place so that an error can
// name the node. Outward, treeToPython recurses in the same manner and passes the host and the
// root down unchanged, since every pixel array must keep both alive.
Ptr<iNode> nodeFrom(py::handle tree, const std::string& place);

// An empty place means the root, giving "record tree: ..."; a child gives "record tree at
// children[1]: ...". Being noreturn, it lets callers end a branch, or a whole function, without
// returning a value.
[[noreturn]] void refuse(const std::string& place, const std::string& problem) {
  throw std::invalid_argument("record tree" + (place.empty() ? "" : " at " + place) + ": " +
                              problem);
}

std::string textOf(const unsigned short* units) {
  return units == nullptr ? "" : toUtf8(units);
}

py::object propertyToPython(const Value& value) {
  if (const auto* number = value.as<DoubleValue>()) return py::float_(number->getDouble());
  if (const auto* integer = value.as<IntegerValue>()) return py::int_(integer->getInteger());
  if (const auto* flag = value.as<BooleanValue>()) return py::bool_(flag->getBoolean());
  if (const auto* list = value.as<IntegerArrayValue>()) {
    py::list items;
    for (int item : list->getIntegers()) items.append(item);
    return items;
  }
  BaseString<unsigned short> text;
  // A value of none of the kinds above is read as its string, or as None when it offers no string.
  if (!value.getStringIfAvailable(text)) return py::none();
  return py::str(textOf(text.c_str()));
}

void setPropertyFromPython(iNode& node, const std::string& name, py::handle value,
                           const std::string& place) {
  iPropertyCollection& properties = *node.getProperties();
  const std::vector<unsigned short> key = fromUtf8(name);
  if (py::isinstance<py::str>(value)) {
    properties.setProperty(key.data(), fromUtf8(value.cast<std::string>()).data(), false);
  } else if (py::isinstance<py::bool_>(value)) {
    // Tested before int because Python's bool is a subclass of int; in the other order True would
    // be stored as an integer.
    properties.setProperty(key.data(), BooleanValue(value.cast<bool>()), false);
  } else if (py::isinstance<py::int_>(value)) {
    properties.setProperty(key.data(), IntegerValue(value.cast<long long>()), false);
  } else if (py::isinstance<py::float_>(value)) {
    properties.setProperty(key.data(), DoubleValue(value.cast<double>()), false);
  } else if (value.is_none()) {
    properties.setProperty(key.data(), NullValue(), false);
  } else if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
    IntegerArrayValue list;
    for (py::handle item : value) {
      // The same subclassing needs an explicit test here: [1, True] is refused, not stored as [1,
      // 1]. An empty list passes and is stored as an empty integer array.
      if (!py::isinstance<py::int_>(item) || py::isinstance<py::bool_>(item)) {
        refuse(place, "a list property holds ints only");
      }
      // An item beyond the range of a C++ int, such as 2**40, makes the cast throw and is not cut
      // down to fit.
      list.getIntegers().append(item.cast<int>());
    }
    properties.setProperty(key.data(), list, false);
  } else {
    refuse(place, "a property value is a str, bool, int, float, None or a list of ints, not " +
                      py::str(py::type::of(value)).cast<std::string>());
  }
}

/// An image node of a copy of the pixels; an ndarray's image is named and tagged "image".
Ptr<iNode> imageNode(py::handle pixels, const std::string& place) {
  if (py::isinstance<ImageHandle>(pixels)) {
    // The copy leaves the caller's image in the tree it already belongs to, so one trel.Image can
    // be used in several places.
    return Ptr<iNode>(pixels.cast<const ImageHandle&>().image->cloneNode(true));
  }
  if (!py::isinstance<py::array>(pixels)) refuse(place, "pixels are an ndarray or a trel.Image");
  try {
    return Ptr<iNode>(imageFromArray(pixels.cast<py::array>(), ArrayImageOptions{}).get());
  } catch (const std::invalid_argument& e) {
    // The array conversion knows nothing of the tree, so its message is raised again with the
    // node's place in front.
    refuse(place, e.what());
  }
}

// Unknown keys are refused before a node is made, so a misspelt key can't be silently dropped. The
// node comes next, from the pixels or the class, because name, spacing, properties and children
// are all applied to it.
Ptr<iNode> nodeFromDict(const py::dict& tree, const std::string& place) {
  // "image" is accepted so that a dict made by treeToPython passes the check, but it is not read,
  // and the message below leaves it out of the usable keys.
  static const char* const kKeys[] = {"name",   "class",   "properties", "children",
                                      "pixels", "spacing", "image"};
  for (const auto& [key, value] : tree) {
    const std::string name = py::str(key).cast<std::string>();
    if (std::find(std::begin(kKeys), std::end(kKeys), name) == std::end(kKeys)) {
      refuse(place, "a node has no key \"" + name +
                        "\"; its keys are name, class, properties, children, pixels, spacing");
    }
  }
  Ptr<iNode> node;
  if (tree.contains("pixels")) {
    // The place becomes "pixels" at the root and, for example, "children[0].pixels" below it. A
    // "class" given beside "pixels" is not read.
    node = imageNode(tree["pixels"], place + (place.empty() ? "" : ".") + "pixels");
    // The dict says what the node is called and holds.
    if (py::isinstance<py::array>(tree["pixels"])) node->getProperties()->removeAllProperties();
  } else {
    const std::string className = tree.contains("class") ? tree["class"].cast<std::string>() : "";
    // A missing or empty class is passed as a null name. The converted text lives only until the
    // call returns.
    util::tree::NewNode(node, className.empty() ? nullptr : fromUtf8(className).data());
    if (!node) refuse(place, "no node class is registered as \"" + className + "\"");
  }
  if (tree.contains("name")) node->setName(fromUtf8(tree["name"].cast<std::string>()).data());
  if (tree.contains("spacing")) {
    auto* image = node->as<BaseImage>();
    if (image == nullptr) refuse(place, "spacing belongs to a node with pixels");
    const auto spacing = tree["spacing"].cast<std::vector<double>>();
    // The count must match exactly: an image of 3 dimensions refuses [0.5, 0.5]. Checking first
    // means that no axis is set when the list is refused.
    if (static_cast<int>(spacing.size()) != image->getNumberOfDimensions()) {
      refuse(place, "spacing needs " + std::to_string(image->getNumberOfDimensions()) + " values");
    }
    for (std::size_t axis = 0; axis < spacing.size(); ++axis) {
      image->setSpacing(spacing[axis], static_cast<unsigned int>(axis));
    }
  }
  if (tree.contains("properties")) {
    for (const auto& [key, value] : tree["properties"].cast<py::dict>()) {
      const std::string name = py::str(key).cast<std::string>();
      setPropertyFromPython(*node, name, value, place + ".properties[" + name + "]");
    }
  }
  if (tree.contains("children")) {
    std::size_t index = 0;
    for (py::handle child : tree["children"]) {
      // The second child of the root's first child gets the place "children[0].children[1]".
      const std::string at =
          (place.empty() ? "" : place + ".") + "children[" + std::to_string(index++) + "]";
      node->appendChild(nodeFrom(child, at).get());
    }
  }
  return node;
}

Ptr<iNode> nodeFrom(py::handle tree, const std::string& place) {
  if (py::isinstance<py::dict>(tree)) return nodeFromDict(tree.cast<py::dict>(), place);
  if (py::isinstance<py::array>(tree) || py::isinstance<ImageHandle>(tree)) {
    return imageNode(tree, place);
  }
  refuse(place, "a node is a dict, an ndarray or a trel.Image, not " +
                    py::str(py::type::of(tree)).cast<std::string>());
}

}  // namespace

Ptr<iNode> treeFromPython(py::handle tree) {
  return nodeFrom(tree, "");
}

py::dict treeToPython(const iNode& node, const Host& host, const Ptr<iNode>& root, bool pixels) {
  py::dict tree;
  // The cast to py::object gives both arms of the conditional a common type; a node without a name
  // reads as None.
  tree["name"] =
      node.getName() == nullptr ? py::object(py::none()) : py::str(textOf(node.getName()));
  tree["class"] = node.getClassTag().getText();
  if (const auto* image = node.as<AbstractImage>()) {
    unsigned int bytes = 0;
    const Ptr<run::HeaderImage> header = run::headerOf(*image, bytes);
    // The header goes through JSON text so that Python's own parser turns it into plain dicts,
    // lists and numbers.
    tree["image"] =
        py::module_::import("json").attr("loads")(run::headerJson(*header, bytes).dump());
  }
  if (const auto* raster = node.as<raster::RasterImage>(); raster != nullptr && pixels) {
    // The array refers to this owner, which holds the host, the image and the root, so the pixels
    // stay valid after the dict is gone. The const_cast is there because the counted pointer takes
    // a non-const image.
    py::object owner = py::cast(ImageHandle{
        host, Ptr<raster::RasterImage>(const_cast<raster::RasterImage*>(raster)), root});
    tree["pixels"] = arrayOfImage(*raster, owner, false);
    std::vector<double> spacing;
    for (double value : raster->getSpacings()) spacing.push_back(value);
    tree["spacing"] = spacing;
  }
  py::dict properties;
  // Asked first so that a node without properties simply gives an empty dict.
  if (node.hasProperties()) {
    const iPropertyCollection& collection = *node.getProperties();
    for (unsigned int index = 0; index < collection.getNumberOfProperties(); ++index) {
      const iProperty& property = *collection.getPropertyAt(index);
      properties[py::str(textOf(property.getPropertyName()))] =
          propertyToPython(property.getPropertyValue());
    }
  }
  tree["properties"] = properties;
  py::list children;
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    children.append(treeToPython(*node.getChildAt(index), host, root, pixels));
  }
  tree["children"] = children;
  return tree;
}

}  // namespace trel::python
