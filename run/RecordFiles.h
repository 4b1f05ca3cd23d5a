// Image files as host nodes: the images of a data record read from files, and a record's images
// written back to files.
#pragma once

#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/nodes/iNode.h"
#include "raster/io/ImageFormat.h"
#include "run/OutNameTemplate.h"
#include "run/RecordSource.h"
#include "run/StageSpec.h"

namespace trel::run {

/// An image read from a PNG, PGM/PPM, TIFF or JPEG file, named by the file's base name
/// without extension and tagged ("ImageTag") with the same name; bytes of the name that are not
/// UTF-8 are kept (see unitsOfBytes).
Ptr<iNode> readImageNode(const std::string& path);

/// The root of a record: the one image of `files` when `rootImage` is set, else a plain node
/// "Record" whose children are the images of the files, in order.
Ptr<iNode> buildRecordRoot(const std::vector<std::string>& files, bool rootImage);

/// How a record's images are written under --out.
struct OutWriting {
  std::string directory;
  trel::raster::ImageFormat format = trel::raster::ImageFormat::Png;
  trel::raster::ImageWriteOptions options;
  /// --out-name; null for the names below.
  const OutNameTemplate* nameTemplate = nullptr;
  /// Where a template's paths are claimed; shared by the run's workers.
  OutNamesTaken* taken = nullptr;
};

/// Writes every image of the tree, in document order and in that format, as
/// `directory`/<index>-<ImageTag, or the node name>.<png, tif, jpg, or pgm for grey and ppm for
/// colour> and adds each path to `written` once its file is whole, so that when a later image
/// fails to write, the files already written are still reported. A name that would repeat within
/// the record gets "-2", "-3", ...; characters that cannot be in a file name become "_". A file is
/// written as a PendingFile and named only when whole, so that a link already at the final name
/// is replaced, never followed, and no partial file outlives the process.
/// With a name template each image is written at the path it gives instead, and a path an
/// earlier output of the run took is an error, never an overwrite. Images in `skipped` (the
/// inputs, for --out-only new) are not written.
/// Where --out-stages writes a stage's images: `directory`/N for a stage without a name,
/// `directory`/N-NAME for a named one (N from 1), the name's characters that cannot be in a
/// file name as "_".
std::string stageOutFolder(const std::string& directory, const StageSpec& stage, std::size_t index);

void writeRecordImages(const iNode& root, const RecordSpec& record, const OutWriting& out,
                       const std::vector<const iNode*>& skipped, std::vector<std::string>& written);

}  // namespace trel::run
