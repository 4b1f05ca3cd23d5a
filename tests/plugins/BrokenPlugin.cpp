// A plug-in module that never finishes loading, for the tools' tests of trying modules in a
// helper process: with TREL_TEST_CRASH_ON_LOAD its static object crashes, with
// TREL_TEST_THROW_ON_LOAD it throws, and with TREL_TEST_EXIT_ON_LOAD it ends the process.
#include <trel/plugin.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

struct BreaksWhileLoading {
  BreaksWhileLoading() {
#if defined(TREL_TEST_CRASH_ON_LOAD)
    std::raise(SIGSEGV);
#elif defined(TREL_TEST_THROW_ON_LOAD)
    throw std::runtime_error("the static object could not be built");
#elif defined(TREL_TEST_EXIT_ON_LOAD)
    std::exit(3);
#endif
  }
};

const BreaksWhileLoading s_breaks;

}  // namespace

TREL_PLUGIN_ENTRY_POINTS();
