// The cause of a failed initialisation, recorded by the component and the factory beside the
// message: what failed, for which operation and library, and where in the configuration.
#include "component/InitialisationFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "operator/FactoryReading.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"

using namespace trel::literals;

namespace {

using trel::test::ImagingRun;
using trel::test::TestComponent;
using Failure = InitialisationFailure::Kind;
using Cause = FactoryCause::Kind;

/// The fields of a cause that a case expects; the rest must be empty.
struct ExpectedCause {
  // Drives a component into several kinds of failed initialisation and checks the record it
  // leaves, not the exception's message. Each table case changes an ImagingRun's configuration,
  // initialises a TestComponent for one operation and compares the kind, status, operation,
  // library and list of causes. Further tests cover a null context, a second initialisation after
  // a failure and what factoryReading() tells about the files read. The factory's state outlives a
  // run, so the table test puts it back with FactoryAccess::toUnconfigured() around its cases.
  Cause kind;
  std::string library{};
  std::string operation{};
  /// The name of the file in the run's directory, empty for none.
  std::string file{};
  // Counts from 1; 0 means that the cause points at no line.
  int line = 0;
  std::string globalVariable{};
  std::string factoryClass{};
  std::string problem{};
};

struct Case {
  const char* name;
  /// Changes the run's configuration before the component initialises.
  std::function<void(ImagingRun&)> arrange;
  // Passed to TestComponent as the operation it will ask the factory for.
  const unsigned short* operation;
  Failure kind;
  // -4 for FactoryNotConfigured in the table and 0 in its other cases.
  int status;
  // Compared by number and position, so a cause too many fails as well.
  std::vector<ExpectedCause> causes;
};

const std::string kLibraryClass = trel::test::EveryBehaviourLibraryClass;

void writeLibraryLine(ImagingRun& run, const std::string& factoryClass) {
  run.directory().write("library.cfg", "// the test operator library\nunused;TestLibrary;third;" +
                                           factoryClass + "\n");
}

// The file is given by name and becomes a full path here, because the run's directory is known
// only once the case runs.
void expectCause(const FactoryCause& cause, const ExpectedCause& expected, const ImagingRun& run) {
  EXPECT_EQ(cause.kind, expected.kind);
  EXPECT_EQ(cause.library, expected.library);
  EXPECT_EQ(cause.operation, expected.operation);
  EXPECT_EQ(cause.file, expected.file.empty() ? "" : run.directory().path(expected.file));
  EXPECT_EQ(cause.line, expected.line);
  EXPECT_EQ(cause.globalVariable, expected.globalVariable);
  EXPECT_EQ(cause.factoryClass, expected.factoryClass);
  EXPECT_EQ(cause.problem, expected.problem);
}

class InitialisationFailureTest : public trel::test::UnconfiguredFactoryTest {};

TEST_F(InitialisationFailureTest, TheComponentKeepsWhatFailedAndTheFactorysCauses) {
  // After the successful one, the cases follow the lookup from the master file to the library line
  // and then to the factory. "testlibrary" fails beside "TestLibrary" because names match by case,
  // and "NoSuchOperation" reaches a valid factory that builds nothing for it.
  const Case cases[] = {
      {"it succeeds", [](ImagingRun&) {}, u"CopyImage"_w, Failure::None, 0, {}},
      {"the master file names a global that is not set",
       [](ImagingRun& run) {
         run.setGlobal(trel::test::MasterVariable,
                       run.directory().write("broken.cfg",
                                             "// one global\n"
                                             "/test/imaging/Undefined;master;x;y\n"));
       },
       u"CopyImage"_w,
       Failure::FactoryNotConfigured,
       -4,
       {{Cause::GlobalNotSet, "", "", "broken.cfg", 2, "/test/imaging/Undefined"}}},
      {"the master file does not open",
       [](ImagingRun& run) {
         run.setGlobal(trel::test::MasterVariable, run.directory().path("missing.cfg"));
       },
       u"CopyImage"_w,
       Failure::FactoryNotConfigured,
       -4,
       {{Cause::MasterFileNotOpened, "", "", "missing.cfg", 0, "", "",
         "No such file or directory"}}},
      {"the master global is empty",
       [](ImagingRun& run) { run.setGlobal(trel::test::MasterVariable, ""); },
       u"CopyImage"_w,
       Failure::Raised,
       0,
       {{Cause::MasterPathMissing, "", "", "", 0, trel::test::MasterVariable}}},
      {"no line names the library",
       [](ImagingRun& run) { run.setParameter("Implementation", "testlibrary"); },
       u"CopyImage"_w,
       Failure::OperatorNotBuilt,
       0,
       {{Cause::NoLibraryNamed, "testlibrary", "CopyImage"}}},
      {"the factory class is not registered",
       [](ImagingRun& run) { writeLibraryLine(run, "No.Such.Factory"); },
       u"CopyImage"_w,
       Failure::OperatorNotBuilt,
       0,
       {{Cause::FactoryClassUnknown, "TestLibrary", "", "library.cfg", 2, "", "No.Such.Factory"}}},
      {"the factory offers no such operation",
       [](ImagingRun&) {},
       u"NoSuchOperation"_w,
       Failure::OperatorNotBuilt,
       0,
       {{Cause::NoOperatorBuilt, "TestLibrary", "NoSuchOperation", "library.cfg", 2, "",
         kLibraryClass}}},
      {"the class is no library factory",
       [](ImagingRun& run) { writeLibraryLine(run, "KorVane.data.SingleLibraryFactoryManager"); },
       u"CopyImage"_w,
       Failure::Raised,
       0,
       {{Cause::NotALibraryFactory, "TestLibrary", "", "library.cfg", 2, "",
         "KorVane.data.SingleLibraryFactoryManager"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps the configuration read in one case from carrying over into the next.
    trel::test::FactoryAccess::toUnconfigured();
    ImagingRun run;
    c.arrange(run);
    const trel::Ptr<TestComponent> component = new TestComponent(c.operation);
    // The successful case returns and a failing one may throw, so either end is accepted and only
    // the recorded failure is judged.
    try {
      component->onInitialize(run.context());
    } catch (const trel::Exception&) {
    }
    const InitialisationFailure& failure = component->getInitialisationFailure();
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.status, c.status);
    // Operation and library are expected only for OperatorNotBuilt; such a case must list a cause,
    // since at(0) throws on an empty list.
    const bool named = c.kind == Failure::OperatorNotBuilt;
    EXPECT_EQ(failure.operation, named ? trel::toUtf8(c.operation) : "");
    EXPECT_EQ(failure.library, named ? c.causes.at(0).library : "");
    // Stops the test on a wrong count, so that the loop below cannot index past the shorter list.
    ASSERT_EQ(failure.causes.size(), c.causes.size());
    for (std::size_t index = 0; index < c.causes.size(); ++index) {
      expectCause(failure.causes[index], c.causes[index], run);
    }
    trel::test::FactoryAccess::toUnconfigured();
  }
}

// A null context is refused before any lookup, hence status -1 and no causes.
TEST_F(InitialisationFailureTest, WithoutAContextNothingIsAskedOfTheFactory) {
  const trel::Ptr<TestComponent> component = new TestComponent();
  EXPECT_THROW(component->onInitialize(nullptr), trel::Exception);
  EXPECT_EQ(component->getInitialisationFailure().kind, Failure::NoContext);
  EXPECT_EQ(component->getInitialisationFailure().status, -1);
  EXPECT_TRUE(component->getInitialisationFailure().causes.empty());
}

// Uses one component and one run throughout: the library name in the wrong case fails first, then
// the right one succeeds and must clear both kind and causes.
TEST_F(InitialisationFailureTest, ASecondInitialisationForgetsTheFirstFailure) {
  ImagingRun run;
  run.setParameter("Implementation", "testlibrary");
  const trel::Ptr<TestComponent> component = new TestComponent();
  EXPECT_THROW(component->onInitialize(run.context()), trel::Exception);
  ASSERT_EQ(component->getInitialisationFailure().kind, Failure::OperatorNotBuilt);
  run.setParameter("Implementation", "TestLibrary");
  EXPECT_EQ(component->onInitialize(run.context()), 1);
  EXPECT_EQ(component->getInitialisationFailure().kind, Failure::None);
  EXPECT_TRUE(component->getInitialisationFailure().causes.empty());
}

TEST_F(InitialisationFailureTest, TheFactoryRecordsTheFilesItReadAndTheGlobalsTheyName) {
  ImagingRun run;
  const trel::Ptr<TestComponent> component = new TestComponent();
  ASSERT_EQ(component->onInitialize(run.context()), 1);
  const FactoryReading reading = factoryReading();
  EXPECT_EQ(reading.master.path, run.directory().path("master.cfg"));
  EXPECT_TRUE(reading.master.opened);
  ASSERT_EQ(reading.masterLines.size(), 1u);
  EXPECT_EQ(reading.masterLines[0].globalVariable, trel::test::LibraryVariable);
  EXPECT_EQ(reading.masterLines[0].line, 1);
  EXPECT_TRUE(reading.masterLines[0].set);
  EXPECT_EQ(reading.masterLines[0].libraryFile, run.directory().path("library.cfg"));
  ASSERT_EQ(reading.libraryFiles.size(), 1u);
  EXPECT_EQ(reading.libraryFiles[0].path, run.directory().path("library.cfg"));
  // The comment line counts as a piece of its own, so the library line is at index 1, and its
  // field 3 is the factory class.
  ASSERT_EQ(reading.libraryFiles[0].pieces.size(), 2u);
  EXPECT_EQ(reading.libraryFiles[0].pieces[0].verdict, PieceVerdict::Comment);
  EXPECT_EQ(reading.libraryFiles[0].pieces[1].fields[3], kLibraryClass);

  // The value held in reading stays as it was; only new calls show that the reset dropped what was
  // recorded.
  trel::test::FactoryAccess::toUnconfigured();
  EXPECT_TRUE(factoryReading().master.path.empty());
  EXPECT_TRUE(factoryReading().libraryFiles.empty());
}

}  // namespace
