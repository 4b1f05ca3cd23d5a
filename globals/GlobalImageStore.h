// Images kept on the host's globals, in a group node under the globals root, apart from any
// data record; found again by their "ImageTag" and moved between the globals and a record.
// The functions return plain pointers that stay valid while the node stays in its tree.
#pragma once

#include "host/nodes/iNode.h"
#include "host/run/iContext.h"
#include "image/ImagingExport.h"

class BaseImage;

namespace trel::imaging {

/// The globals' group node, made when missing and `create` is set; otherwise null when missing.
TREL_IMAGING_API iNode* findGroupNode(iContext* context, bool create);
/// The same, raising instead of giving null.
TREL_IMAGING_API iNode* getGroupNode(iContext* context, bool create);
/// True when the node is a direct child of the globals' group node.
TREL_IMAGING_API bool isGlobalNode(const iNode* node, iContext* context);
/// The first global image whose tag equals `tag` (letters A to Z folded), or null.
TREL_IMAGING_API BaseImage* findGlobalImage(const unsigned short* tag, iContext* context);
/// The same, raising instead of giving null.
TREL_IMAGING_API BaseImage* getGlobalImage(const unsigned short* tag, iContext* context);
/// Appends the image to the globals' group node; an image with the same tag there is replaced
/// when `replace` is set, and is an error otherwise.
TREL_IMAGING_API void moveImageToGlobals(BaseImage* image, iContext* context, bool replace);
/// Moves the global image with that tag into the group node under the record's root.
TREL_IMAGING_API void moveImageToDR(const unsigned short* tag, iContext* context,
                                    iDataRecord* record);

}  // namespace trel::imaging
