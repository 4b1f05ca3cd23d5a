// Trying a plug-in module in a helper process before it is loaded into this one: a module that
// crashes, aborts, exits or throws while it loads takes the helper down, not the tool.
#pragma once

#include <optional>
#include <string>

namespace trel::run {

/// Loads the module with the host's loader in a child process and ends the child at once. Gives
/// what went wrong when the child did not come back from loading it ("crashed while loading
/// (signal 11, Segmentation fault)", "raised an exception while loading: TEXT", "exited with
/// status 3 while loading", "did not finish loading within 60 seconds"), or nothing when loading
/// ended, with or without the loader's own refusal, which loading it here gives again with its
/// message. A process that runs other threads is not copied (a lock one of them holds would stay
/// held in the copy): there the module is loaded untried, and nothing is given.
std::optional<std::string> probePlugin(const std::string& path);

}  // namespace trel::run
