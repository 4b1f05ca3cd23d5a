// Host node trees as nested Python objects and back. A node is a dict:
//   {"name": str, "class": str, "properties": {NAME: value}, "children": [node, ...],
//    "pixels": ndarray or trel.Image, "spacing": [x, y(, z)]}
// every key optional; with "pixels" the node is an image. A child may also be an ndarray or a
// trel.Image. A property value is a str, bool, int, float, None or a list of ints, and reads back
// as the same type. A tree read back also has "image" (the header, as trel-run's JSON gives it)
// for every image node; it is ignored when the tree is given back.
#pragma once

#include <pybind11/pybind11.h>

#include "containers/Ptr.h"
#include "host/nodes/iNode.h"
#include "python/SessionHost.h"

namespace trel::python {

/// Raises std::invalid_argument naming the node's place in the tree ("children[1].properties")
/// and what would do, for an object that is no node.
Ptr<iNode> treeFromPython(pybind11::handle tree);

/// The tree as nested dicts; with `pixels`, every raster image's pixels as a read-only array
/// under "pixels" that keeps `root` alive.
pybind11::dict treeToPython(const iNode& node, const Host& host, const Ptr<iNode>& root,
                            bool pixels);

}  // namespace trel::python
