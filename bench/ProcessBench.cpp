// Benchmarks 5 and 6: one data record through a one-input component that runs the example
// "Invert" operator on a square 8-bit image, against the operator's operate alone on the same
// image; the host allocations each record costs once the first ten are done; and, as the floor
// under the component's overhead, the seven properties it must write on every output alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "bench/BenchComponent.h"
#include "bench/ExampleOperators.h"
#include "bench/Profiling.h"
#include "host/core/AllocBase.h"
#include "host/core/internal/AllocationHooks.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/properties/CPropertyCollection.h"
#include "host/properties/Value.h"
#include "host/run/DataRecord.h"
#include "image/ImagingNames.h"

using namespace trel::literals;

namespace bench {

namespace {

namespace names = trel::imaging::names;

/// Records before the allocation count is taken: the lists and the tree reach their sizes.
constexpr std::int64_t kWarmRecords = 10;

/// Allocations of each record after the warm ones: the smallest, the largest and the mean.
class AllocationTally {
 public:
  void count(std::uint64_t allocations) {
    if (++m_records <= kWarmRecords) return;
    m_lowest = std::min(m_lowest, allocations);
    m_highest = std::max(m_highest, allocations);
    m_total += allocations;
  }
  void report(benchmark::State& state, const char* name) const {
    const std::int64_t counted = m_records - kWarmRecords;
    if (counted <= 0) return;
    state.counters[name] = static_cast<double>(m_total) / static_cast<double>(counted);
    state.counters[std::string(name) + "_min"] = static_cast<double>(m_lowest);
    state.counters[std::string(name) + "_max"] = static_cast<double>(m_highest);
  }

 private:
  std::int64_t m_records = 0;
  std::uint64_t m_lowest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t m_highest = 0;
  std::uint64_t m_total = 0;
};

/// The output next to the input is inverted pixel for pixel.
bool invertedNextToInput(trel::iNode* root) {
  if (root->getNumberOfChildren() != 2) return false;
  const auto* input = root->getChildAt(0)->as<trel::raster::RasterImage>();
  const auto* output = root->getChildAt(1)->as<trel::raster::RasterImage>();
  if (input == nullptr || output == nullptr) return false;
  const std::size_t count = input->pixelLayout().byteCount();
  if (output->pixelLayout().byteCount() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (output->pixelBytes()[i] != static_cast<unsigned char>(~input->pixelBytes()[i]))
      return false;
  }
  return true;
}

void recordOurs(benchmark::State& state, int side) {
  const trel::Ptr<trel::RunContext> context = exampleRun();
  const trel::Ptr<BenchComponent> component(new BenchComponent());
  component->onInitializeOneInput(context.get(), true);
  trel::Ptr<trel::iNode> root;
  trel::util::tree::NewNode(root, nullptr);
  root->setName(u"Record"_w);
  root->appendChild(rampImage(side, side).get());
  const trel::Ptr<trel::DataRecord> record(new trel::DataRecord(root.get()));

  component->onProcessOneInputOneOutput(context.get(), record.get());
  if (!invertedNextToInput(root.get()) || record->getOutcome() != 1) {
    state.SkipWithError("the record was not inverted");
  }
  root->removeChildAt(1);

  AllocationTally tally;
  for (auto _ : state) {
    const std::uint64_t before = trel::AllocationHooks::allocationCount();
    component->onProcessOneInputOneOutput(context.get(), record.get());
    root->removeChildAt(1);
    tally.count(trel::AllocationHooks::allocationCount() - before);
  }
  tally.report(state, "allocations_per_record");
  component->onFinalize(context.get());
}

void recordBaseline(benchmark::State& state, int side) {
  InvertRun run(side);
  if (!run.invert) {
    state.SkipWithError("the example library gave no Invert operator");
    return;
  }
  AllocationTally tally;
  for (auto _ : state) {
    const std::uint64_t before = trel::AllocationHooks::allocationCount();
    run.operate();
    run.outputs.clear();
    tally.count(trel::AllocationHooks::allocationCount() - before);
  }
  tally.report(state, "allocations_per_operate");
  run.invert->finalize();
}

/// The seven properties every output image gets, written as the component writes them into a
/// collection that has none, and let go again; the collection itself and its slots are made
/// once, so this is less than any record must do.
void sevenAnnotations(benchmark::State& state) {
  const trel::Ptr<trel::CPropertyCollection> properties(new trel::CPropertyCollection());
  for (auto _ : state) {
    properties->setProperty(names::Width, trel::DoubleValue(512.0), false);
    properties->setProperty(names::Height, trel::DoubleValue(512.0), false);
    properties->setProperty(names::PixelType, u"unsigned char"_w, false);
    properties->setProperty(names::ImagePixelIntensityMinimum, trel::DoubleValue(0.0), false);
    properties->setProperty(names::ImagePixelIntensityMaximum, trel::DoubleValue(255.0), false);
    properties->setProperty(names::ImageTag, u"Inverted"_w, false);
    properties->setProperty(names::ImageHistory, u"Inverted"_w, false);
    properties->removeAllProperties();
  }
}

/// The allocator's floor under those seven: a block of a property's size taken from the host
/// allocator and given back, seven times, with nothing made in it.
void sevenAllocations(benchmark::State& state) {
  constexpr unsigned int kPropertyBytes = 128;
  void* blocks[7];
  for (auto _ : state) {
    for (void*& block : blocks) block = trel::AllocBase::_alloc(kPropertyBytes);
    benchmark::DoNotOptimize(blocks);
    for (void* block : blocks) trel::AllocBase::_free(block);
  }
}

int registerAll() {
  for (const int side : {512, 1024}) {
    const std::string prefix = "record_invert/" + std::to_string(side);
    benchmark::RegisterBenchmark((prefix + "/ours").c_str(), recordOurs, side)
        ->Unit(benchmark::kMicrosecond)
        ->Apply(profilingIterations);
    benchmark::RegisterBenchmark((prefix + "/baseline").c_str(), recordBaseline, side)
        ->Unit(benchmark::kMicrosecond)
        ->Apply(profilingIterations);
  }
  benchmark::RegisterBenchmark("record_floor/seven_annotations", sevenAnnotations)
      ->Unit(benchmark::kMicrosecond)
      ->Apply(profilingIterations);
  benchmark::RegisterBenchmark("record_floor/seven_allocations", sevenAllocations)
      ->Unit(benchmark::kMicrosecond)
      ->Apply(profilingIterations);
  return 0;
}

const int s_registered = registerAll();

}  // namespace

}  // namespace bench
