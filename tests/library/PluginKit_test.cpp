// The plug-in kit's functions, which every module's entry points expand to: the class array holds
// each class named, in order, and names itself in errors; the hand-over prepares the component map
// once, gives the host the array under the module's identifier, turns a host exception into
// E_FAIL and lets any other exception pass.
#include <trel/plugin.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/AllocBase.h"
#include "operator/LibraryFactoryInfo.h"
#include "operator/OperationInfo.h"
#include "operator/OperatorFactoryManager.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// What the latest hand-over gave the host.
struct HandedOver {
  int calls = 0;
  // Empty until the first hand-over; a null identifier is stored as "<null>", so the two cases can
  // be told apart.
  std::string identifier;
  std::vector<std::string> classTags;
};

// The hand-over takes a plain function pointer, which cannot carry a test's own state, so the
// recorder writes to this shared record.
HandedOver s_handedOver;

// Stands in for the host's registration function. The call count adds up over hand-overs, while
// the identifier and the tags are replaced, so they describe the latest one only.
void recordHandOver(const Array<CZelClassInfo>& classes, const char* identifier) {
  ++s_handedOver.calls;
  s_handedOver.identifier = identifier == nullptr ? "<null>" : identifier;
  s_handedOver.classTags.clear();
  for (unsigned int i = 0; i < classes.getCount(); ++i) {
    s_handedOver.classTags.emplace_back(classes[i].classTag.c_str());
  }
}

// Has the signature that the hand-over expects of a builder. The order of the template arguments
// is the order in which the tests expect the classes.
void threeClasses(Array<CZelClassInfo>& classes) {
  plugin::buildClassArray<OperationInfo, OperatorFactoryManager, LibraryFactoryInfo>(classes);
}

// Fails before it adds a class. With the builder below it separates the two kinds of exception
// that the hand-over treats differently.
void hostExceptionWhileBuilding(Array<CZelClassInfo>&) {
  throw Exception("no class array today");
}

void otherExceptionWhileBuilding(Array<CZelClassInfo>&) {
  throw std::runtime_error("not a host exception");
}

// Resets the shared record on both sides of each test, so call counts start at zero and no
// recorded strings stay behind afterwards.
class PluginKit : public ::testing::Test {
 protected:
  PluginKit() { s_handedOver = HandedOver(); }
  ~PluginKit() override { s_handedOver = HandedOver(); }
};

TEST_F(PluginKit, TheClassArrayHoldsEveryClassNamedInOrderWithItsClassObject) {
  Array<CZelClassInfo> classes;
  threeClasses(classes);
  ASSERT_EQ(classes.getCount(), 3u);
  // Listed in the same order as the template arguments in threeClasses; the loop compares position
  // by position, so a reordering there has to be repeated here.
  const Class* const expected[] = {&OperationInfo::m_class, &OperatorFactoryManager::m_class,
                                   &LibraryFactoryInfo::m_class};
  for (unsigned int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(classes[i].classObject, expected[i]);
    EXPECT_STREQ(classes[i].classTag.c_str(), expected[i]->getTag().getText());
  }

  Array<CZelClassInfo> none;
  // An empty class list is valid and leaves the array empty.
  plugin::buildClassArray<>(none);
  EXPECT_EQ(none.getCount(), 0u);
}

TEST_F(PluginKit, AFailureWhileBuildingTheClassArrayNamesBuildClassArray) {
  Array<CZelClassInfo> classes;
  // Makes an allocation fail while the array is being built. Both paths below set the hook back to
  // 0 before doing anything else, so that the failure cannot hit later work.
  AllocationHooks::failAllocationAfter(1);
  try {
    threeClasses(classes);
    AllocationHooks::failAllocationAfter(0);
    FAIL() << "building the class array without memory succeeded";
  } catch (const MemoryException& e) {
    AllocationHooks::failAllocationAfter(0);
    const std::string message = e.what();
    // Only the end of the message is compared, because the text before it comes from the code that
    // failed further down.
    const std::string lastLine = "\nBuildClassArray: Travoline exception caught";
    // Guards the subtraction below: with a shorter message the unsigned difference would wrap
    // around and substr would throw.
    ASSERT_GT(message.size(), lastLine.size());
    EXPECT_EQ(message.substr(message.size() - lastLine.size()), lastLine) << message;
  }
}

TEST_F(PluginKit, HandingOverPreparesTheComponentMapOnceAndGivesTheIdentifier) {
  // The flag is the caller's and is passed by reference, which is how the second call knows that
  // the component map is already prepared.
  bool componentMapInitialized = false;
  const BaseString<char> identifier("my_module.so");
  // The counter is shared by the whole process, so the test checks that it rises by one, not that
  // it equals one.
  const int before = RegistrationLog::componentMapInitializations();

  EXPECT_EQ(plugin::handClassesToHost(&recordHandOver, &threeClasses, identifier,
                                      componentMapInitialized),
            0);
  EXPECT_EQ(plugin::handClassesToHost(&recordHandOver, &threeClasses, identifier,
                                      componentMapInitialized),
            0);

  EXPECT_TRUE(componentMapInitialized);
  EXPECT_EQ(RegistrationLog::componentMapInitializations(), before + 1);
  EXPECT_EQ(s_handedOver.calls, 2);
  EXPECT_EQ(s_handedOver.identifier, "my_module.so");
  // Three tags and not six after two calls: each hand-over gets a newly filled array and the
  // recorder keeps the last one.
  EXPECT_EQ(s_handedOver.classTags, (std::vector<std::string>{"KorVane.data.OperationInfo",
                                                              "KorVane.data.OperatorFactoryManager",
                                                              "KorVane.data.LibraryFactoryInfo"}));
}

TEST_F(PluginKit, AHostExceptionGivesE_FAILAndAnyOtherPassesOut) {
  // Starts as true so that the component map is left alone and only the failing builder matters.
  bool componentMapInitialized = true;
  const BaseString<char> identifier("my_module.so");
  EXPECT_EQ(plugin::handClassesToHost(&recordHandOver, &hostExceptionWhileBuilding, identifier,
                                      componentMapInitialized),
            E_FAIL);
  EXPECT_THROW_MESSAGE(plugin::handClassesToHost(&recordHandOver, &otherExceptionWhileBuilding,
                                                 identifier, componentMapInitialized),
                       std::runtime_error, "not a host exception");
  // Neither failure may reach the host: the builder runs first, and the recorder is not called
  // when it throws.
  EXPECT_EQ(s_handedOver.calls, 0);
}

TEST_F(PluginKit, DllMainsWorkRecordsTheIdentifierOnlyOnProcessAttachWithAModule) {
  struct Case {
    const char* name;
    bool withModule;
    unsigned int reason;
    bool recorded;
  };
  const Case cases[] = {
      {"process attach", true, DLL_PROCESS_ATTACH, true},
      {"process attach without a module", false, DLL_PROCESS_ATTACH, false},
      {"thread attach", true, DLL_THREAD_ATTACH, false},
      {"process detach", true, DLL_PROCESS_DETACH, false},
  };
  // An address inside a loaded library: the imaging library's own registration entry point.
  void* module = reinterpret_cast<void*>(&DllRegisterServer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new identifier for each case; otherwise the one recorded by the first case would still be
    // there in the later ones.
    BaseString<char> identifier;
    // The return value is true even where nothing is recorded, so it cannot serve as a sign that
    // the identifier was set.
    EXPECT_TRUE(plugin::attach(c.withModule ? module : nullptr, c.reason, identifier));
    const std::string recorded = identifier.isAbsent() ? "" : identifier.c_str();
    // rfind with position 0 is a test for a prefix. It accepts a version suffix after ".so", but
    // fails for a name with a directory in front and for the empty string of an unrecorded
    // identifier.
    EXPECT_EQ(recorded.rfind("libtrel_imaging.so", 0) == 0, c.recorded) << recorded;
  }
}

}  // namespace
}  // namespace trel
