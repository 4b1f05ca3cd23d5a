// Symbol export for the image files library that the tools and plug-ins share.
#pragma once

#define TREL_RASTER_API __attribute__((visibility("default")))
