// Image files as host nodes: the images of a data record read from files, and a record's images
// written back to files.
#pragma once

#include <string>

#include "containers/Ptr.h"
#include "examples/image-io/ImageFormat.h"
#include "host/nodes/iNode.h"

namespace trel::tools {

/// An example image read from a PNG, PGM/PPM, TIFF or JPEG file, named by the file's base name
/// without extension and tagged ("ImageTag") with the same name.
Ptr<iNode> readImageNode(const std::string& path);

/// The root of a record: the one image of `record` when `rootImage` is set, else a plain node
/// "Record" whose children are the images of FILE[+FILE...], in order.
Ptr<iNode> buildRecordRoot(const std::string& record, bool rootImage);

/// Writes every image of the tree, in document order and in that format, as
/// `directory`/<index>-<ImageTag, or the node name>.<png, tif, jpg, or pgm for grey and ppm for
/// colour>. A name that would repeat within the record gets "-2", "-3", ...; characters that
/// cannot be in a file name become "_".
void writeRecordImages(const iNode& root, const std::string& directory, int index,
                       example::ImageFormat format = example::ImageFormat::Png);

}  // namespace trel::tools
