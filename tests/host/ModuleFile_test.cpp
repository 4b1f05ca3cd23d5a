// Which module holds an address: a class object of a loaded plug-in is in the plug-in's file,
// one of the host's own in the host library, whichever code asks.
#include "host/loader/ModuleFile.h"

#include <filesystem>
#include <string>

#include "host/classes/Class.h"
#include "host/loader/Loader.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

TEST(ModuleFile, NamesTheModuleThatHoldsAClassObject) {
  Loader loader(TREL_TEST_PLUGIN_WELL_BEHAVED_PATH);
  const Class* plugin = Class::find("Test.PluginObject");
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(sameFile(moduleFileContaining(plugin), TREL_TEST_PLUGIN_WELL_BEHAVED_PATH))
      << moduleFileContaining(plugin);

  const Class* node = Class::find("trel.Node");
  ASSERT_NE(node, nullptr);
  const std::string host = moduleFileContaining(node);
  EXPECT_NE(std::filesystem::path(host).filename().string().find("libtrel_host"), std::string::npos)
      << host;
  EXPECT_FALSE(sameFile(host, TREL_TEST_PLUGIN_WELL_BEHAVED_PATH));
}

TEST(ModuleFile, NoModuleHoldsTheNullAddress) {
  EXPECT_EQ(moduleFileContaining(nullptr), "");
}

}  // namespace
}  // namespace trel
