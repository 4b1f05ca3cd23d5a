// Library registration with the host: identifiers from module addresses, the factory component
// map, and the record of every registration.
#include "host/loader/CZelLibraryUtils.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/classes/Class.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Library identifiers are found from an address inside a module, and the registration tests read
// back what the host has logged. This empty function only lends its address, as one that lies in
// the test program itself. The log is shared by the whole process, so tests note its size first
// and look only at what they add.
void functionOfThisProgram() {}

TEST(LibraryIdentifier, IsTheFileNameOfTheLibraryHoldingTheAddress) {
  struct Case {
    const char* name;
    void* address;
    std::string identifier;
  };
  const Case cases[] = {
      {"host library", reinterpret_cast<void*>(&CZelLibraryUtils::InitFactoryComponentMap),
       "libtrel_host.so.0"},
      {"program", reinterpret_cast<void*>(&functionOfThisProgram), "host_tests"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseString<char> identifier;
    CZelLibraryUtils::SetLibraryIdentifier(c.address, identifier);
    EXPECT_EQ(std::string(identifier.c_str()), c.identifier);
  }
}

TEST(LibraryIdentifier, AnAddressOutsideEveryLibraryRaisesAndChangesNothing) {
  BaseString<char> identifier("before");
  // Both failing calls get the same string, and the last check shows that neither touched it.
  EXPECT_THROW_MESSAGE(CZelLibraryUtils::SetLibraryIdentifier(nullptr, identifier), Exception,
                       "Cannot find the library of a NULL module handle");
  // Heap memory is a real address that belongs to no loaded library. It changes from run to run,
  // so the expected text is built from it.
  void* heap = std::malloc(16);
  char expected[64];
  std::snprintf(expected, sizeof expected, "No loaded library contains the address %p", heap);
  EXPECT_THROW_MESSAGE(CZelLibraryUtils::SetLibraryIdentifier(heap, identifier), Exception,
                       expected);
  std::free(heap);
  EXPECT_STREQ(identifier.c_str(), "before");
}

TEST(LibraryRegistration, EveryCallIsRecordedInOrder) {
  const std::size_t first = RegistrationLog::registrationCount();
  Array<CZelClassInfo> classes;
  classes.setCount(2);
  classes[0].classTag = "Test.One";
  classes[1].classTag = "Test.Two";
  CZelLibraryUtils::RegisterLibraryClasses(classes, "libone.so");
  // A null identifier and an empty class list are still recorded, the identifier as an empty
  // string.
  CZelLibraryUtils::UnregisterLibraryClasses(Array<CZelClassInfo>(), nullptr);

  const auto all = RegistrationLog::registrations();
  ASSERT_EQ(all.size(), first + 2);
  EXPECT_TRUE(all[first].registering);
  EXPECT_EQ(all[first].identifier, "libone.so");
  EXPECT_EQ(all[first].classTags, (std::vector<std::string>{"Test.One", "Test.Two"}));
  EXPECT_FALSE(all[first + 1].registering);
  EXPECT_EQ(all[first + 1].identifier, "");
  EXPECT_TRUE(all[first + 1].classTags.empty());
}

TEST(LibraryRegistration, AnEntryWithoutAClassTagIsRefused) {
  const std::size_t first = RegistrationLog::registrationCount();
  Array<CZelClassInfo> classes;
  // The second entry is left without a tag; the message counts from 0 and calls it class 1.
  classes.setCount(2);
  classes[0].classTag = "Test.One";
  EXPECT_THROW_MESSAGE(CZelLibraryUtils::RegisterLibraryClasses(classes, "libone.so"), Exception,
                       "Class 1 handed over by library \"libone.so\" has no class tag");
  // The call is refused as a whole: the valid first entry is not recorded either.
  EXPECT_EQ(RegistrationLog::registrationCount(), first);
}

TEST(LibraryRegistration, EachComponentMapInitialisationIsCounted) {
  const int before = RegistrationLog::componentMapInitializations();
  CZelLibraryUtils::InitFactoryComponentMap();
  EXPECT_EQ(RegistrationLog::componentMapInitializations(), before + 1);
}

}  // namespace
}  // namespace trel
