// The static objects of the image files library, in one place so that they are built in this
// order when the library loads and destroyed in reverse order when it unloads.
#include "raster/RasterImage.h"

TREL_CLASS_STATICS(trel::raster::RasterImage, "Example.RasterImage")
