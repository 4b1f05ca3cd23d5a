// The static objects of the example image library, in one place so that they are built in this
// order when the library loads and destroyed in reverse order when it unloads.
#include "examples/raster/RasterImage.h"

TREL_CLASS_STATICS(example::RasterImage, "Example.RasterImage")
