// Benchmarks 2 to 4: the breadth-first search for the last image and the level search for a
// property at the deepest level, against the same walks over raw pointers.
#include <benchmark/benchmark.h>

#include <utility>

#include <deque>
#include <string>
#include <vector>

#include "bench/BenchComponent.h"
#include "bench/Profiling.h"
#include "bench/SearchTrees.h"
#include "host/properties/Value.h"
#include "image/BaseImage.h"

using namespace trel::literals;

namespace bench {

namespace {

using WideString = AbstractImagingComponent::WideString;

/// Both the last image and the deepest match are the tree's last node in breadth-first order.
void checkFoundLast(benchmark::State& state, trel::iNode* found, unsigned int nodeCount) {
  WideString text;
  if (found != nullptr)
    found->getProperties()->getProperty(u"Index"_w)->getPropertyValue().getString(text);
  if (found == nullptr || text.compare(indexText(nodeCount - 1)) != 0) {
    state.SkipWithError("the search found another node");
  }
}

/// The breadth-first walk the library's search is measured against: a queue of raw pointers,
/// no counted references, no error wrapping.
trel::iNode* rawImageByIndex(trel::iNode* root, unsigned int index) {
  std::deque<trel::iNode*> queue{root};
  while (!queue.empty()) {
    trel::iNode* node = queue.front();
    queue.pop_front();
    if (node->findAs(BaseImage::Tag) != nullptr) {
      if (index == 0) return node;
      --index;
    }
    const unsigned int count = node->getNumberOfChildren();
    for (unsigned int i = 0; i < count; ++i) queue.push_back(node->getChildAt(i));
  }
  return nullptr;
}

void lastImageOurs(benchmark::State& state, unsigned int nodeCount) {
  trel::Ptr<trel::iNode>& root = searchTree(nodeCount);
  const trel::Ptr<BenchComponent> component(new BenchComponent());
  trel::iNode* found = nullptr;
  for (auto _ : state) {
    const trel::Ptr<trel::iNode> result =
        component->getImageByIndexBreadthFirst(root, imageCount(nodeCount) - 1);
    found = result.get();
    benchmark::DoNotOptimize(std::as_const(found));
  }
  checkFoundLast(state, found, nodeCount);
  state.counters["bytes_per_node"] = searchTreeBytesPerNode(nodeCount);
}

void lastImageBaseline(benchmark::State& state, unsigned int nodeCount) {
  trel::Ptr<trel::iNode>& root = searchTree(nodeCount);
  trel::iNode* found = nullptr;
  for (auto _ : state) {
    found = rawImageByIndex(root.get(), imageCount(nodeCount) - 1);
    benchmark::DoNotOptimize(std::as_const(found));
  }
  checkFoundLast(state, found, nodeCount);
}

/// The property's text equals the value, read without a copy where the value is a text.
bool rawHasPropertyValue(trel::iNode* node, const unsigned short* name, const WideString& value,
                         WideString& scratch) {
  trel::iPropertyCollection* properties = node->getProperties();
  if (properties == nullptr) return false;
  const trel::iProperty* property = properties->findProperty(name);
  if (property == nullptr) return false;
  const trel::Value& held = property->getPropertyValue();
  if (const auto* text = held.as<trel::StringValue>()) return value.compare(text->getChars()) == 0;
  held.getString(scratch);
  return scratch.compare(value) == 0;
}

/// The level-by-level walk the level search is measured against.
trel::iNode* rawDescendantWithProperty(trel::iNode* start, const unsigned short* name,
                                       const WideString& value) {
  std::vector<trel::iNode*> level{start};
  std::vector<trel::iNode*> next;
  WideString scratch;
  while (!level.empty()) {
    next.clear();
    for (trel::iNode* parent : level) {
      const unsigned int count = parent->getNumberOfChildren();
      for (unsigned int i = 0; i < count; ++i) {
        trel::iNode* child = parent->getChildAt(i);
        if (child == nullptr) continue;
        if (rawHasPropertyValue(child, name, value, scratch)) return child;
        next.push_back(child);
      }
    }
    level.swap(next);
  }
  return nullptr;
}

constexpr unsigned int kLargest = 1000000;

const WideString& deepestIndex() {
  static const WideString text = indexText(kLargest - 1);
  return text;
}

void descendantOurs(benchmark::State& state) {
  trel::Ptr<trel::iNode>& root = searchTree(kLargest);
  const WideString name(u"Index"_w);
  trel::iNode* found = nullptr;
  for (auto _ : state) {
    const trel::Ptr<trel::iNode> result =
        AbstractImagingComponent::getDescendantWithProperty(root, name, deepestIndex());
    found = result.get();
    benchmark::DoNotOptimize(std::as_const(found));
  }
  checkFoundLast(state, found, kLargest);
}

void descendantBaseline(benchmark::State& state) {
  trel::Ptr<trel::iNode>& root = searchTree(kLargest);
  trel::iNode* found = nullptr;
  for (auto _ : state) {
    found = rawDescendantWithProperty(root.get(), u"Index"_w, deepestIndex());
    benchmark::DoNotOptimize(std::as_const(found));
  }
  checkFoundLast(state, found, kLargest);
}

int registerAll() {
  for (unsigned int nodeCount : {1000u, 10000u, 100000u, kLargest}) {
    const std::string prefix = "bfs_last_image/" + std::to_string(nodeCount);
    benchmark::RegisterBenchmark((prefix + "/ours").c_str(), lastImageOurs, nodeCount)
        ->Unit(benchmark::kMicrosecond)
        ->Apply(profilingIterations);
    // The raw walk at every size shows how much of the growth the memory hierarchy causes.
    benchmark::RegisterBenchmark((prefix + "/baseline").c_str(), lastImageBaseline, nodeCount)
        ->Unit(benchmark::kMicrosecond)
        ->Apply(profilingIterations);
  }
  benchmark::RegisterBenchmark("descendant_deepest/ours", descendantOurs)
      ->Unit(benchmark::kMicrosecond)
      ->Apply(profilingIterations);
  benchmark::RegisterBenchmark("descendant_deepest/baseline", descendantBaseline)
      ->Unit(benchmark::kMicrosecond)
      ->Apply(profilingIterations);
  return 0;
}

const int s_registered = registerAll();

}  // namespace

}  // namespace bench
