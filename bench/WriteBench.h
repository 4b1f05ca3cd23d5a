// What the benchmarks that write a picture file share: a scratch file of their own, and their
// registration, one benchmark for each kind of picture and number of threads.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "raster/RasterImage.h"

namespace bench {

struct PictureKind {
  const char* name;
  PixelDataType type;
};

/// A file in the temporary directory named for this process, ending in `extension` (".png").
std::string scratchFile(const std::string& extension);

/// Registers `run` as PREFIX_KIND/threads_N for every kind and count, with the pixel type and N
/// as its two arguments.
void registerWriteBenchmarks(const std::string& prefix, std::initializer_list<PictureKind> kinds,
                             std::initializer_list<int> threads, void (*run)(benchmark::State&));

}  // namespace bench
