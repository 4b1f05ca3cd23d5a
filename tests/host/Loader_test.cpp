// The plug-in loader, driven with the test plug-ins of tests/plugins: entry points called on
// load and unload, the library's identifier, and every failure reported with its reason.
#include "host/loader/Loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/core/Version.h"
#include "host/loader/CZelLibraryUtils.h"
#include "host/loader/LibraryEntryPoints.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// A plug-in that attaches, registers and unloads without complaint. The tests compare the loader's
// path against this very text, so it has to be passed on unaltered.
constexpr const char* kWellBehaved = TREL_TEST_PLUGIN_WELL_BEHAVED_PATH;
// The class tag the tests look up to see whether a plug-in's class object is known. Class::find
// gives a non-null pointer while the plug-in is loaded and null once it is gone.
constexpr const char* kPluginClass = "Test.PluginObject";

// The last component of the path, which is what the loader uses as a library's identifier. For
// "/a/b/libx.so" the result is "libx.so".
std::string fileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The system loader's own text for a library that cannot be opened.
std::string systemErrorFor(const std::string& path) {
  // Clears an error left by an earlier dl call, so that the text returned at the end belongs to
  // the dlopen below.
  dlerror();
  // RTLD_NOW resolves undefined symbols at once, so an unresolvable one fails here and not at its
  // first call. RTLD_LOCAL keeps the library's symbols out of later global lookups.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) {
    // A library that does open is closed again, so the probe leaves no reference behind. The empty
    // text then makes the caller's message comparison fail visibly.
    dlclose(handle);
    return "";
  }
  // The text is non-null because dlopen has just failed. Asking for it also clears it, so it can
  // be fetched once per failure.
  return dlerror();
}

// GoogleTest builds a new fixture for each test, so the files one test writes into the directory
// cannot be seen by the next.
class LoaderTest : public ::testing::Test {
 protected:
  const test::TempDirectory m_directory;
};

TEST_F(LoaderTest, LoadingAttachesAndRegistersAndUnloadingUndoesIt) {
  // The log may already hold records of earlier tests, so this test's own begin at index first:
  // the load at first and the unload at first + 1.
  const std::size_t first = RegistrationLog::registrationCount();
  Loader loader;
  loader.load(kWellBehaved);
  ASSERT_TRUE(loader.isLoaded());
  EXPECT_EQ(loader.getRefusal(), Loader::Refusal::None);
  EXPECT_STREQ(loader.getPath().c_str(), kWellBehaved);

  // DllMain received an address inside the plug-in: the identifier it recorded is its file name.
  const std::string identifier = fileName(kWellBehaved);
  EXPECT_EQ(std::string(loader.getIdentifier().c_str()), identifier);
  Dl_info info{};
  // dladdr returns 0 on failure and otherwise fills in the file that contains the address. The
  // assertion guards the use of dli_fname in the next check.
  ASSERT_NE(dladdr(loader.getModule(), &info), 0);
  EXPECT_EQ(fileName(info.dli_fname), identifier);
  EXPECT_NE(loader.findSymbol("DllUnregisterServer"), nullptr);
  // An unknown symbol is answered with null and does not raise an exception, unlike a missing
  // entry point during load.
  EXPECT_EQ(loader.findSymbol("NoSuchSymbol"), nullptr);

  ASSERT_NE(Class::find(kPluginClass), nullptr);
  {
    // The inner block releases the object before unload. Its code lies in the plug-in, so
    // destroying it after the library was closed would run code that is no longer mapped.
    Ptr<Object> object(newInstance(test::wide(kPluginClass)));
    ASSERT_NE(object.get(), nullptr);
    EXPECT_STREQ(object->getClassTag().getText(), kPluginClass);
  }

  loader.unload();
  EXPECT_FALSE(loader.isLoaded());
  EXPECT_TRUE(loader.getPath().isAbsent());
  EXPECT_EQ(Class::find(kPluginClass), nullptr);
  loader.unload();  // nothing left to unload

  const auto records = RegistrationLog::registrations();
  // Exactly two new records also prove that the second unload did not call the plug-in again. The
  // assertion stops the test here because the indexing below would otherwise run past the end.
  ASSERT_EQ(records.size(), first + 2);
  EXPECT_TRUE(records[first].registering);
  EXPECT_FALSE(records[first + 1].registering);
  for (std::size_t i = first; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].identifier, identifier);
    // The unloading record carries the class tag as well, so both records have to be complete and
    // not just present.
    EXPECT_EQ(records[i].classTags, std::vector<std::string>{kPluginClass});
  }
}

TEST_F(LoaderTest, TheDestructorUnloads) {
  {
    // The constructor with a path loads at once. The end of the block is the sole thing that
    // unloads, since unload is not called here.
    const Loader loader(kWellBehaved);
    EXPECT_NE(Class::find(kPluginClass), nullptr);
  }
  EXPECT_EQ(Class::find(kPluginClass), nullptr);
}

TEST_F(LoaderTest, ALibraryThatDoesNotLoadIsReportedWithItsReason) {
  // Nothing is created at this path, whereas the text file below exists but has no library format.
  // Both reach the system loader and fail there.
  const std::string missing = m_directory.path("libmissing.so");
  const std::string notALibrary = m_directory.write("libtext.so", "this is not a shared object\n");
  const std::string incomplete = TREL_TEST_PLUGIN_WITHOUT_REGISTRATION_PATH;
  const std::string refusesAttach = TREL_TEST_PLUGIN_REFUSES_ATTACH_PATH;
  const std::string refusesRegistration = TREL_TEST_PLUGIN_REFUSES_REGISTRATION_PATH;
  const std::string throws = TREL_TEST_PLUGIN_THROWS_ON_REGISTRATION_PATH;
  // Opening a FIFO would wait for a writer forever; a folder is no library either.
  const std::string fifo = m_directory.path("libfifo.so");
  // Asserted because without the FIFO its row would test a missing file, which is refused for a
  // different reason.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = m_directory.path("");
  const std::string notAFile =
      ": it is not a regular file; give the path of a plug-in's "
      "shared library file";

  using Refusal = Loader::Refusal;
  // One failing library, the full text of its exception and the refusal the loader must keep for
  // callers that need the kind of failure without parsing text.
  struct Case {
    std::string path;
    std::string message;
    Refusal refusal;
  };
  // For the first two rows the reason comes from a dlopen of the same path, so the test does not
  // depend on the system's wording. The rows then follow the stages of a load: opening, finding
  // the entry points, attaching, registering. The last two are turned away by file type.
  const Case cases[] = {
      {missing, "Unable to load library " + missing + ": " + systemErrorFor(missing),
       Refusal::NotOpened},
      {notALibrary, "Unable to load library " + notALibrary + ": " + systemErrorFor(notALibrary),
       Refusal::NotOpened},
      {incomplete,
       "Library " + incomplete + " has no entry point DllRegisterServer: " + incomplete +
           ": undefined symbol: DllRegisterServer",
       Refusal::NoEntryPoint},
      {refusesAttach, "Library " + refusesAttach + " refused to attach: DllMain returned false",
       Refusal::AttachFailed},
      {refusesRegistration,
       "Library " + refusesRegistration +
           " failed to register: DllRegisterServer returned "
           "0x80004005",
       Refusal::RegistrationFailed},
      {throws,
       "Library " + throws + " raised an exception in DllRegisterServer: registration exploded",
       Refusal::RegistrationFailed},
      {fifo, "Unable to load library " + fifo + notAFile, Refusal::NotARegularFile},
      {folder, "Unable to load library " + folder + notAFile, Refusal::NotARegularFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each row gets a new loader, so a refusal left by the previous row cannot satisfy the check.
    Loader loader;
    EXPECT_THROW_MESSAGE(loader.load(c.path.c_str()), Exception, c.message);
    // The refusal outlives the exception, while the path and the loaded state are back to those of
    // an empty loader.
    EXPECT_EQ(loader.getRefusal(), c.refusal);
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_TRUE(loader.getPath().isAbsent());
    // Whatever got as far as being opened was closed again, with its class object.
    EXPECT_EQ(Class::find(kPluginClass), nullptr);
  }
}

// The file of the library that defines `symbol` for this process, as the system loader names it.
std::string fileDefining(const char* symbol) {
  // Zeroed so that dli_fname is null if dladdr fails, in which case the function returns an empty
  // string and does not build one from a null pointer.
  Dl_info info{};
  // RTLD_DEFAULT searches the libraries in the process's global scope, in their load order. This
  // is an EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
  // function that returns a string.
  EXPECT_NE(dladdr(dlsym(RTLD_DEFAULT, symbol), &info), 0) << symbol;
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

// A dlsym lookup on a library handle also searches the libraries it links, so finding
// DllRegisterServer does not show that the plug-in defines it. The message must name the file the
// symbol really came from.
TEST_F(LoaderTest, AnEntryPointOfALinkedLibraryIsNotTakenForTheLibrarysOwn) {
  const std::string borrowing = TREL_TEST_PLUGIN_BORROWING_PATH;
  const std::size_t registrations = RegistrationLog::registrationCount();
  Loader loader;
  EXPECT_THROW_MESSAGE(loader.load(borrowing.c_str()), Exception,
                       "Library " + borrowing +
                           " has no entry point DllRegisterServer of its own, only the one of " +
                           fileDefining(kDllRegisterServerName) +
                           ", which it links; define it in the library "
                           "(TREL_PLUGIN_ENTRY_POINTS does)");
  EXPECT_EQ(loader.getRefusal(), Loader::Refusal::NoEntryPoint);
  EXPECT_FALSE(loader.isLoaded());
  // An unchanged count shows that the borrowed entry point was found but not called.
  EXPECT_EQ(RegistrationLog::registrationCount(), registrations);
}

TEST_F(LoaderTest, AModuleBuiltAgainstTheHeadersOfAnotherReleaseIsRefusedBeforeItRuns) {
  // Each path is paired with the release text its plug-in reports. The last one reports a text
  // that is not a release number and must still be quoted unchanged in the message.
  const struct {
    std::string path;
    std::string version;
  } cases[] = {
      {TREL_TEST_PLUGIN_OTHER_MAJOR_PATH, TREL_TEST_PLUGIN_OTHER_MAJOR_VERSION},
      {TREL_TEST_PLUGIN_OTHER_MINOR_PATH, TREL_TEST_PLUGIN_OTHER_MINOR_VERSION},
      {TREL_TEST_PLUGIN_NOT_A_VERSION_PATH, TREL_TEST_PLUGIN_NOT_A_VERSION_VERSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Both counts are taken anew for each plug-in, just before its load, so a plug-in that did run
    // is caught in its own row.
    const std::size_t registrations = RegistrationLog::registrationCount();
    const int componentMaps = RegistrationLog::componentMapInitializations();
    Loader loader;
    EXPECT_THROW_MESSAGE(loader.load(c.path.c_str()), Exception,
                         "Library " + c.path + " was built against the headers of trel-imaging " +
                             c.version +
                             ", but trel-imaging " TREL_VERSION_STRING
                             " is loaded; rebuild it against the installed headers");
    EXPECT_EQ(loader.getRefusal(), Loader::Refusal::OtherHeaders);
    EXPECT_FALSE(loader.isLoaded());
    // Neither DllMain nor DllRegisterServer ran, and its class is withdrawn.
    EXPECT_EQ(RegistrationLog::registrationCount(), registrations);
    EXPECT_EQ(RegistrationLog::componentMapInitializations(), componentMaps);
    EXPECT_EQ(Class::find(kPluginClass), nullptr);
  }
}

TEST_F(LoaderTest, AModuleOfAnotherPatchReleaseOrOfThisOneLoads) {
  // A different patch number does not prevent loading, while the major and minor numbers have to
  // match, as the test above shows.
  for (const char* path : {TREL_TEST_PLUGIN_OTHER_PATCH_PATH, kWellBehaved}) {
    SCOPED_TRACE(path);
    Loader loader(path);
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_NE(Class::find(kPluginClass), nullptr);
  }
  const Loader current(kWellBehaved);
  // findSymbol returns an untyped address, so it has to be cast to the function's type before the
  // call. The plug-in must stay loaded while stamp is used, which the loader above ensures.
  const auto stamp =
      reinterpret_cast<HeadersVersionFunction>(current.findSymbol(kHeadersVersionName));
  ASSERT_NE(stamp, nullptr);
  EXPECT_STREQ(stamp(), TREL_VERSION_STRING);
}

TEST_F(LoaderTest, AFailedUnregistrationIsReportedAfterTheLibraryIsClosed) {
  const std::string path = TREL_TEST_PLUGIN_REFUSES_UNREGISTRATION_PATH;
  Loader loader(path.c_str());
  EXPECT_NE(Class::find(kPluginClass), nullptr);
  // The returned code is reported through an exception, but that exception must not leave the
  // library open.
  EXPECT_THROW_MESSAGE(
      loader.unload(), Exception,
      "Library " + path + " failed to unregister: DllUnregisterServer returned 0x80004005");
  // The loader is empty although unload threw, so its destructor at the end of the test has no
  // library left to unregister a second time.
  EXPECT_FALSE(loader.isLoaded());
  EXPECT_EQ(Class::find(kPluginClass), nullptr);
}

TEST_F(LoaderTest, ALoaderHoldsOneLibraryAtATime) {
  Loader loader(kWellBehaved);
  const std::string other = TREL_TEST_PLUGIN_REFUSES_UNREGISTRATION_PATH;
  // The refused load names both files and leaves the held library as it was, which the two checks
  // below confirm.
  EXPECT_THROW_MESSAGE(loader.load(other.c_str()), Exception,
                       "Cannot load " + other + ": this loader still holds " + kWellBehaved);
  EXPECT_TRUE(loader.isLoaded());
  EXPECT_STREQ(loader.getPath().c_str(), kWellBehaved);
  // The loader still holds a library here, yet the message is about the path: a null path is
  // checked before the question of whether the loader is occupied.
  EXPECT_THROW_MESSAGE(loader.load(nullptr), Exception, "Cannot load a library from a NULL path");
}

// The host library's file, as the system loader names it.
std::string hostLibraryPath() {
  // The address of a host function is enough to find the host library's file, with no path
  // configured in the test.
  Dl_info info{};
  EXPECT_NE(dladdr(reinterpret_cast<void*>(&Class::find), &info), 0);
  return info.dli_fname;
}

TEST_F(LoaderTest, ASecondCopyOfALoadedLibraryIsRefusedBeforeItRegistersAnything) {
  const Loader original(kWellBehaved);
  // Kept as a pointer so that the checks below can tell the original class object from another one
  // of the same name.
  const Class* originalClass = Class::find(kPluginClass);
  const std::size_t registrations = RegistrationLog::registrationCount();
  const std::string pluginCopy = m_directory.path("libcopy-of-plugin.so");
  const std::string hostCopy = m_directory.path("libcopy-of-host.so");
  // A copy is a different file to the system loader, which would map it as a separate library.
  // Opening the original path again would just give the library already loaded.
  std::filesystem::copy_file(kWellBehaved, pluginCopy);
  std::filesystem::copy_file(hostLibraryPath(), hostCopy);

  const std::string advice = "; load each library once, from one file";
  // The message is checked at its start and its end. The part between them, such as the name that
  // both host libraries define, is left open.
  struct Case {
    std::string path;
    std::string start;
    std::string end;
    Loader::Refusal refusal;
  };
  const Case cases[] = {
      {pluginCopy,
       "Library " + pluginCopy +
           " registers the class Test.PluginObject, which is already registered",
       advice, Loader::Refusal::SharedClass},
      {hostCopy,
       "Library " + hostCopy + " is a second copy of a library already loaded (both define ",
       ")" + advice, Loader::Refusal::SecondCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Loader loader;
    try {
      loader.load(c.path.c_str());
      // Reached if load returns normally. The message checks are in the handler and would be
      // skipped silently without this failure.
      ADD_FAILURE() << "the copy was loaded";
    } catch (const Exception& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match at position 0 alone, so the result is 0
      // exactly when the message begins with the expected text.
      EXPECT_EQ(message.rfind(c.start, 0), 0u) << message;
      // Guards the subtraction below, which is unsigned and would wrap round for a message shorter
      // than the expected end.
      ASSERT_GE(message.size(), c.end.size());
      EXPECT_EQ(message.substr(message.size() - c.end.size()), c.end) << message;
    }
    EXPECT_EQ(loader.getRefusal(), c.refusal);
    EXPECT_FALSE(loader.isLoaded());
    // The loaded library's class is the one still known, and the copy registered nothing.
    EXPECT_EQ(Class::find(kPluginClass), originalClass);
    EXPECT_EQ(RegistrationLog::registrationCount(), registrations);
  }
}

TEST_F(LoaderTest, ACopyOfALibraryThatIsNotLoadedLoadsAndTheSameFileLoadsAgain) {
  const std::string copy = m_directory.path("libcopy-of-plugin.so");
  std::filesystem::copy_file(kWellBehaved, copy);
  {
    // The same copy that is refused beside the original loads when alone: what matters is the
    // clash with a loaded library, not the file itself.
    const Loader alone(copy.c_str());
    EXPECT_NE(Class::find(kPluginClass), nullptr);
  }
  EXPECT_EQ(Class::find(kPluginClass), nullptr);

  const Loader first(kWellBehaved);
  // The same path opens the library that is already mapped, so its class does not count as a clash
  // and two loaders can hold it at once.
  const Loader again(kWellBehaved);
  EXPECT_TRUE(again.isLoaded());
  EXPECT_NE(Class::find(kPluginClass), nullptr);
}

}  // namespace
}  // namespace trel
