// The checks of a pipeline's stages before the first record: classes that cannot be made, and
// an input image tag that no input and no earlier stage gives.
#include "run/StageChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/StageProbe.h"
#include "tests/support/TestSupport.h"

namespace trel::run {
namespace {

// These stages have no "Name", since the checks look at classes and parameters before any record
// is run.
StageSpec probe(std::vector<Assignment> parameters) {
  return StageSpec{"", "Test.Run.StageProbe", std::move(parameters)};
}

TEST(StageChecks, SaysWhichStagesClassCannotBeMade) {
  // One class that can be made, one that is not registered, and one that is known but is no
  // component. The inputs are given as unknown, so image tags play no part here.
  const std::vector<StageCheck> checks =
      checkStages({probe({}), StageSpec{"", "Test.Run.Nothing", {}},
                   StageSpec{"", "KorVane.data.TestImage", {}}},
                  {}, std::nullopt);
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_TRUE(checks[0].ready());
  EXPECT_EQ(checks[1].index, 1u);
  // rfind with position 0 tests how the text begins and leaves the rest of the message open.
  EXPECT_EQ(checks[1].classProblem.rfind("no class is registered as \"Test.Run.Nothing\"", 0), 0u);
  EXPECT_FALSE(checks[1].ready());
  EXPECT_EQ(checks[2].classProblem, "\"KorVane.data.TestImage\" is not a component");
}

TEST(StageChecks, WarnsOfAnInputTagThatNoInputAndNoEarlierStageGives) {
  // "inputs" without a value means that the tags cannot be known beforehand, and then nothing is
  // warned of. "warned" holds the stages' indexes, counted from 0.
  struct Case {
    const char* what;
    std::vector<StageSpec> stages;
    std::optional<std::vector<std::string>> inputs;
    std::vector<std::size_t> warned;
  };
  // When a parameter is given twice, the last value counts: "scan1" would match the input, but
  // "other" replaces it and stage 1 is warned of. The semicolon in "inverted;" does not add a
  // second, unknown tag. A lone stage gets no warning here, even for a tag that the inputs lack.
  const Case cases[] = {
      {"an input's tag, letter case aside",
       {probe({}), probe({{"Input Image Tag", "SCAN1"}})},
       {{"scan1"}},
       {}},
      {"a tag no one gives", {probe({}), probe({{"Input Image Tag", "scan2"}})}, {{"scan1"}}, {1}},
      {"an earlier stage's output tag",
       {probe({{"Output Image Tag", "inverted"}}), probe({{"Input Image Tag", "inverted;"}})},
       {{"scan1"}},
       {}},
      {"ImageTag without Output Image Tag",
       {probe({{"ImageTag", "inverted"}}), probe({{"Input Image Tag", "inverted"}})},
       {{"scan1"}},
       {}},
      {"a later stage's output tag is too late",
       {probe({{"Input Image Tag", "inverted"}}), probe({{"Output Image Tag", "inverted"}})},
       {{"scan1"}},
       {0}},
      {"the last value given counts",
       {probe({}), probe({{"Input Image Tag", "scan1"}, {"Input Image Tag", "other"}})},
       {{"scan1"}},
       {1}},
      {"an image on the globals",
       {probe({}), probe({{"Input Image Tag", "Global('mask')"}})},
       {{"scan1"}},
       {}},
      {"inputs not known beforehand",
       {probe({}), probe({{"Input Image Tag", "scan2"}})},
       std::nullopt,
       {}},
      {"one stage is checked as a single component",
       {probe({{"Input Image Tag", "scan2"}})},
       {{"scan1"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::size_t> warned;
    for (const StageCheck& check : checkStages(c.stages, {}, c.inputs)) {
      if (!check.warnings.empty()) warned.push_back(check.index);
    }
    EXPECT_EQ(warned, c.warned);
  }
}

TEST(StageChecks, TheInputTagOfAFileIsItsBaseNameWithoutExtension) {
  EXPECT_EQ(inputTagOf("/data/scans/scan1.png"), "scan1");
  // Only the last extension is taken off, so a dot within the base name stays.
  EXPECT_EQ(inputTagOf("scan.2.pgm"), "scan.2");
}

}  // namespace
}  // namespace trel::run
