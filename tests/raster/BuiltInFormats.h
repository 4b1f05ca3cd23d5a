// Tests that need a format this build may leave out (TIFF without libtiff, JPEG without
// libjpeg-turbo) skip in a build that leaves it out, saying which format is missing.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "raster/io/ImageFormats.h"

namespace trel::test {

/// The name of the first of `formats` that this build leaves out, or null.
inline const char* firstLeftOut(std::initializer_list<raster::ImageFormat> formats) {
  for (const raster::ImageFormat format : formats) {
    if (!raster::imageFormatFacts(format).builtIn) return raster::imageFormatFacts(format).name;
  }
  return nullptr;
}

}  // namespace trel::test

/// Skips the current test unless every format named is built in.
#define TREL_SKIP_UNLESS_BUILT_IN(...)                                     \
  if (const char* trelLeftOut = ::trel::test::firstLeftOut({__VA_ARGS__})) \
  GTEST_SKIP() << trelLeftOut << " files are left out of this build"
