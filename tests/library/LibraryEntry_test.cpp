// The library's entry points, called as the host calls them: DllMain records the identifier only
// on process attach with a module, and registration initialises the factory component map once
// and hands over an empty class array under that identifier.
#include <dlfcn.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/loader/CZelLibraryUtils.h"
#include "host/loader/LibraryEntryPoints.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// The identifier the library gave with its latest registration or unregistration.
std::string lastIdentifier() {
  const auto records = RegistrationLog::registrations();
  return records.empty() ? std::string("<none>") : records.back().identifier;
}

// One call of DllMain, and the identifier the library registered with right after it.
struct DllMainCall {
  const char* name;
  bool result;
  std::string identifier;
};

// What DllMain did when called before any test ran, in this order.
struct EntryPointCalls {
  std::string identifierAtLoad;
  std::vector<DllMainCall> calls;
  std::string identifierAfterUnregistering;
};

EntryPointCalls& entryPointCalls() {
  static EntryPointCalls calls;
  return calls;
}

// DllMain keeps the identifier, and its buffer, for the rest of the process: the calls are made
// once, before the first test (and its leak check) starts, and the tests check what they gave.
class DllMainCalls : public ::testing::Environment {
 public:
  void SetUp() override {
    EntryPointCalls& record = entryPointCalls();
    DllRegisterServer();
    record.identifierAtLoad = lastIdentifier();

    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&DllMain), &info);
    void* module = info.dli_fbase;  // an address inside the library, as the loader gives it
    call("process attach without a module", nullptr, DLL_PROCESS_ATTACH);
    call("thread attach", module, DLL_THREAD_ATTACH);
    call("thread detach", module, DLL_THREAD_DETACH);
    call("process detach", module, DLL_PROCESS_DETACH);
    call("unknown reason", module, 77);
    call("process attach", module, DLL_PROCESS_ATTACH);
    DllUnregisterServer();
    record.identifierAfterUnregistering = lastIdentifier();
  }

 private:
  static void call(const char* name, void* module, unsigned int reason) {
    const bool result = DllMain(module, reason, nullptr);
    DllRegisterServer();
    entryPointCalls().calls.push_back({name, result, lastIdentifier()});
  }
};

[[maybe_unused]] ::testing::Environment* const s_dllMainCalls =
    ::testing::AddGlobalTestEnvironment(new DllMainCalls);

TEST(LibraryEntry, DllMainRecordsTheIdentifierOnlyOnProcessAttachWithAModule) {
  const EntryPointCalls& record = entryPointCalls();
  EXPECT_EQ(record.identifierAtLoad, "");
  ASSERT_EQ(record.calls.size(), 6u);
  for (const DllMainCall& call : record.calls) {
    SCOPED_TRACE(call.name);
    EXPECT_TRUE(call.result);
  }
  for (std::size_t i = 0; i + 1 < record.calls.size(); ++i) {
    SCOPED_TRACE(record.calls[i].name);
    EXPECT_EQ(record.calls[i].identifier, "");
  }
  const std::string identifier = record.calls.back().identifier;
  EXPECT_EQ(identifier.rfind("libtrel_imaging.so", 0), 0u) << identifier;
  EXPECT_EQ(identifier.find('/'), std::string::npos) << identifier;
  EXPECT_EQ(record.identifierAfterUnregistering, identifier);
}

TEST(LibraryEntry, RegistrationInitialisesTheComponentMapOnceAndHandsOverNoClasses) {
  const std::size_t first = RegistrationLog::registrationCount();
  EXPECT_EQ(DllRegisterServer(), 0);
  EXPECT_EQ(DllUnregisterServer(), 0);
  EXPECT_EQ(DllRegisterServer(), 0);
  EXPECT_EQ(RegistrationLog::componentMapInitializations(), 1);

  const auto records = RegistrationLog::registrations();
  ASSERT_EQ(records.size(), first + 3);
  const bool registering[] = {true, false, true};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[first + i].registering, registering[i]);
    EXPECT_TRUE(records[first + i].classTags.empty());
  }
}

}  // namespace
}  // namespace trel
