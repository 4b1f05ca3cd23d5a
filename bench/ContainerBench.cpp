// Benchmark 8: the host containers against the standard ones, appending to an array and
// copying and releasing a counted reference.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/Profiling.h"
#include "containers/Array.h"
#include "containers/Ptr.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/nodes/iNode.h"

namespace bench {

namespace {

constexpr int kValues = 1000000;

void arrayAppendOurs(benchmark::State& state) {
  for (auto _ : state) {
    // The array is made inside the loop, so each iteration pays for growing from empty and for
    // releasing the storage. The baseline does the same with its vector.
    trel::Array<int> values;
    for (int i = 0; i < kValues; ++i) values.append(i);
    // Handing out the data pointer and then clobbering memory makes the compiler treat the stored
    // values as read; otherwise it could drop the appends.
    benchmark::DoNotOptimize(values.getData());
    benchmark::ClobberMemory();
  }
}

void arrayAppendBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int> values;
    for (int i = 0; i < kValues; ++i) values.push_back(i);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
}

/// A node reached through its interface, as the library holds nodes.
void ptrCopyOurs(benchmark::State& state) {
  trel::Ptr<trel::iNode> held;
  // The held reference outlives the loop, so releasing a copy never destroys the node and only the
  // counting is timed.
  trel::util::tree::NewNode(held, nullptr);
  for (auto _ : state) {
    // The copy ends with the loop body, which makes one iteration one copy and one release.
    const trel::Ptr<trel::iNode> copy(held);
    benchmark::DoNotOptimize(copy.get());
  }
}

struct Payload {
  int value = 0;
};

void ptrCopyBaseline(benchmark::State& state) {
  const std::shared_ptr<Payload> held = std::make_shared<Payload>();
  for (auto _ : state) {
    const std::shared_ptr<Payload> copy(held);
    benchmark::DoNotOptimize(copy.get());
  }
}

// The goal table finds results by these exact names; a renamed benchmark shows there as not
// measured.
BENCHMARK(arrayAppendOurs)
    ->Name("array_append_1000000/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(profilingIterations);
BENCHMARK(arrayAppendBaseline)
    ->Name("array_append_1000000/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(profilingIterations);
BENCHMARK(ptrCopyOurs)->Name("ptr_copy_release/ours")->Apply(profilingIterations);
BENCHMARK(ptrCopyBaseline)->Name("ptr_copy_release/baseline")->Apply(profilingIterations);

}  // namespace

}  // namespace bench
