// Benchmark 10: the example "Invert" operator on a 4096 x 4096 8-bit image, against memcpy of
// the same bytes; throughput is pixel bytes per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ExampleOperators.h"
#include "bench/Profiling.h"

namespace bench {

namespace {

constexpr int kSide = 4096;
// The first factor is widened so that the product is computed as std::size_t: 4096 x 4096 =
// 16,777,216 bytes, at one byte per pixel.
constexpr std::size_t kBytes = std::size_t{kSide} * kSide;

// Expects the input list to hold the kSide ramp image, whose size is not checked again; the
// output's type and size are tested before its pixels are read.
bool invertedPixels(BaseOperator::NodeList& inputs, BaseOperator::NodeList& outputs) {
  if (outputs.getCount() != 1) return false;
  const auto* input = inputs[0]->as<trel::raster::RasterImage>();
  const auto* output = outputs[0]->as<trel::raster::RasterImage>();
  if (output == nullptr || output->pixelLayout().byteCount() != kBytes) return false;
  for (std::size_t i = 0; i < kBytes; ++i) {
    // The operand of ~ is promoted to int, so ~7 is -8; the cast brings it back to 248, the byte
    // to compare with.
    if (output->pixelBytes()[i] != static_cast<unsigned char>(~input->pixelBytes()[i]))
      return false;
  }
  return true;
}

void invertOurs(benchmark::State& state) {
  InvertRun run(kSide);
  if (!run.invert) {
    state.SkipWithError("the example library gave no Invert operator");
    return;
  }
  run.operate();
  // The result is checked once, before timing, so the comparison costs the measurement nothing.
  // After SkipWithError the timed loop below runs no iterations.
  if (!invertedPixels(run.inputs, run.outputs)) state.SkipWithError("the image was not inverted");
  run.outputs.clear();
  for (auto _ : state) {
    run.operate();
    benchmark::DoNotOptimize(run.outputs.getData());
    // Emptying the list inside the loop keeps outputs from piling up, and puts letting go of the
    // result into the measured time.
    run.outputs.clear();
  }
  run.invert->finalize();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

void memcpyBaseline(benchmark::State& state) {
  const trel::Ptr<trel::raster::RasterImage> image = rampImage(kSide, kSide);
  // The vector is zero-filled here, so its pages have been touched before the timed copies begin.
  std::vector<unsigned char> copy(kBytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), image->pixelBytes(), kBytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

BENCHMARK(invertOurs)
    ->Name("invert_4096/ours")
    ->Unit(benchmark::kMillisecond)
    ->Apply(profilingIterations);
BENCHMARK(memcpyBaseline)
    ->Name("memcpy_4096/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Apply(profilingIterations);

}  // namespace

}  // namespace bench
