// Symbol export for the example image library that the example plug-ins share.
#pragma once

#define EXAMPLE_RASTER_API __attribute__((visibility("default")))
