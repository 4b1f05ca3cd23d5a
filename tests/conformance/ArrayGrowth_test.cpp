// Arrays of a plug-in's own element type, whose default construction takes storage and so can
// fail: a failed growth leaves the array as it was and frees what it took.
#include <cstdint>
#include <string>
#include <vector>

#include <trel/containers/Array.h>
#include <trel/containers/BaseString.h>
#include <trel/operator/OperationInfo.h>

#include "tests/support/AllocationSweep.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::endedInMemoryFailure;
using trel::test::runFailingAllocation;
using trel::test::sweepAllocations;

/// A label that starts as the present, empty text, which takes a buffer.
struct Label {
  Label() : text(u""_w) {}
  explicit Label(const std::string& utf8) : text(trel::test::wide(utf8)) {}
  Label(const Label&) = default;
  // The moves are declared not to throw, so shifting labels to other storage cannot fail half way.
  // The copies above may throw, as they can need a buffer.
  Label(Label&&) noexcept = default;
  Label& operator=(const Label&) = default;
  Label& operator=(Label&&) noexcept = default;

  trel::BaseString<unsigned short> text;
};

std::vector<std::string> textsOf(const trel::Array<Label>& labels) {
  std::vector<std::string> texts;
  for (const Label& label : labels) texts.push_back(trel::test::utf8(label.text));
  return texts;
}

TEST(ArrayGrowth, AFailedGrowthKeepsEveryElement) {
  const std::vector<std::string> texts{"a", "b", "c", "d", "e"};
  // The number k picks the allocation that fails, and the returned flag tells the sweep whether
  // one did.
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) -> bool {
    trel::Array<Label> labels;
    // The array is built anew for each k and outside the armed call, so only the append under test
    // can meet the failure.
    for (const std::string& text : texts) labels.append(Label(text));
    // Made beforehand, so that its own buffer is not among the allocations being failed.
    const Label extra("f");
    const trel::test::ArmedRun run = runFailingAllocation(k, [&] { labels.append(extra); });
    if (run.failed) {
      EXPECT_TRUE(endedInMemoryFailure(run));
      EXPECT_EQ(labels.getCount(), 5u);
      // Five elements fill a capacity of five, so the sixth append has to grow. An unchanged
      // capacity shows that the larger storage was given up.
      EXPECT_EQ(labels.getCapacity(), 5u);
      EXPECT_EQ(textsOf(labels), texts);
    } else {
      EXPECT_EQ(textsOf(labels).back(), "f");
    }
    return run.failed;
  });
  // Guards against a test that proves nothing: failures must have struck beyond the array's own
  // new storage, among the elements' buffers too.
  EXPECT_GT(allocations, 2u);
}

TEST(ArrayGrowth, ACatalogThatFailsToGrowFromFiveToTenKeepsItsOperations) {
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) -> bool {
    trel::Array<OperationInfo> catalog;
    for (int i = 0; i < 5; ++i) {
      catalog.append(OperationInfo(trel::test::wide("Op" + std::to_string(i)),
                                   trel::test::wide("Plugin"), trel::test::wide("1.0")));
    }
    // Needs new storage and five default-made entries, each of which may fail after others were
    // already built.
    const trel::test::ArmedRun run = runFailingAllocation(k, [&] { catalog.setCount(10); });
    if (run.failed) {
      EXPECT_TRUE(endedInMemoryFailure(run));
      EXPECT_EQ(catalog.getCount(), 5u);
      EXPECT_EQ(catalog.getCapacity(), 5u);
      for (unsigned int i = 0; i < catalog.getCount(); ++i) {
        // Checks names and order, from "Op0" to "Op4", since a right count alone could hide
        // emptied entries.
        EXPECT_EQ(trel::test::utf8(catalog[i].getDescriptionShortName()), "Op" + std::to_string(i));
      }
    } else {
      EXPECT_EQ(catalog.getCount(), 10u);
    }
    return run.failed;
  });
  EXPECT_GT(allocations, 2u);
}

TEST(ArrayGrowth, AFailedRemovalKeepsEveryElementInPlace) {
  const std::vector<std::string> texts{"a", "b", "c"};
  // The number of allocations is not checked, so the test also holds if a removal takes no
  // storage.
  sweepAllocations([&](std::uint64_t k) -> bool {
    trel::Array<Label> labels;
    for (const std::string& text : texts) labels.append(Label(text));
    // Removing the first element moves "b" and "c" down. A failure must not leave that shift half
    // done, with an element lost or doubled.
    const trel::test::ArmedRun run = runFailingAllocation(k, [&] { labels.removeAt(0); });
    if (run.failed) {
      EXPECT_TRUE(endedInMemoryFailure(run));
      EXPECT_EQ(textsOf(labels), texts);
    } else {
      EXPECT_EQ(textsOf(labels), (std::vector<std::string>{"b", "c"}));
    }
    return run.failed;
  });
}

}  // namespace
