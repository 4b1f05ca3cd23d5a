// Node trees whose shape once made the work quadratic: a chain built by appending to its deepest
// node, and a record of many children read from the node format. Each runs at three sizes; the
// time per node stays the same from size to size when the work is linear. The baselines do the
// same job with standard containers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/Profiling.h"
#include "containers/Ptr.h"
#include "host/io/MemoryStream.h"
#include "host/nodes/Node.h"

namespace bench {

namespace {

/// What a baseline keeps per node: owned children and a parent link.
struct PlainNode {
  PlainNode* parent = nullptr;
  std::vector<std::unique_ptr<PlainNode>> children;
};

void perNode(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void chainAppendOurs(benchmark::State& state) {
  const auto levels = static_cast<unsigned int>(state.range(0));
  for (auto _ : state) {
    const trel::Ptr<trel::iNode> root(trel::Node::newInstance());
    trel::iNode* last = root.get();
    for (unsigned int level = 0; level < levels; ++level) {
      const trel::Ptr<trel::iNode> next(trel::Node::newInstance());
      last->appendChild(next.get());
      last = next.get();
    }
    benchmark::DoNotOptimize(last);
  }
  perNode(state);
}

// Destroyed level by level as well, so that a long chain does not overflow the stack here.
void chainAppendBaseline(benchmark::State& state) {
  const auto levels = static_cast<unsigned int>(state.range(0));
  for (auto _ : state) {
    auto root = std::make_unique<PlainNode>();
    PlainNode* last = root.get();
    for (unsigned int level = 0; level < levels; ++level) {
      auto next = std::make_unique<PlainNode>();
      next->parent = last;
      last->children.push_back(std::move(next));
      last = last->children.back().get();
    }
    benchmark::DoNotOptimize(last);
    for (std::unique_ptr<PlainNode> level = std::move(root); level;) {
      std::unique_ptr<PlainNode> below =
          level->children.empty() ? nullptr : std::move(level->children.front());
      level = std::move(below);
    }
  }
  perNode(state);
}

/// The node format of one node with `children` empty children.
trel::Array<unsigned char> recordWithChildren(unsigned int children) {
  const trel::Ptr<trel::iNode> node(trel::Node::newInstance());
  for (unsigned int i = 0; i < children; ++i) {
    node->appendChild(trel::Ptr<trel::iNode>(trel::Node::newInstance()).get());
  }
  trel::MemoryOutputStream out;
  node->serialize(out);
  return out.getBytes();
}

void manyChildrenReadOurs(benchmark::State& state) {
  const trel::Array<unsigned char> bytes =
      recordWithChildren(static_cast<unsigned int>(state.range(0)));
  for (auto _ : state) {
    const trel::Ptr<trel::iNode> node(trel::Node::newInstance());
    trel::MemoryInputStream in(bytes);
    node->deserialize(in);
    benchmark::DoNotOptimize(node->getNumberOfChildren());
  }
  perNode(state);
}

void manyChildrenReadBaseline(benchmark::State& state) {
  const auto children = static_cast<unsigned int>(state.range(0));
  for (auto _ : state) {
    PlainNode node;
    node.children.reserve(children);
    for (unsigned int i = 0; i < children; ++i) {
      node.children.push_back(std::make_unique<PlainNode>());
      node.children.back()->parent = &node;
    }
    benchmark::DoNotOptimize(node.children.data());
  }
  perNode(state);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
  profilingIterations(benchmark);
}

BENCHMARK(chainAppendOurs)->Name("node_chain_append/ours")->Apply(sizes);
BENCHMARK(chainAppendBaseline)->Name("node_chain_append/baseline")->Apply(sizes);
BENCHMARK(manyChildrenReadOurs)->Name("node_many_children_read/ours")->Apply(sizes);
BENCHMARK(manyChildrenReadBaseline)->Name("node_many_children_read/baseline")->Apply(sizes);

}  // namespace

}  // namespace bench
