// The entry points every plug-in library of the host exports with C linkage, and the values
// that pass through them. The loader (host/loader/Loader.h) looks them up by these names. A
// plug-in built with <trel/plugin.h> also exports the stamp of the headers it was built with.
#pragma once

#include <cstdint>

#include "host/core/Export.h"

namespace trel {

/// Reasons for which DllMain is called.
inline constexpr unsigned int DLL_PROCESS_DETACH = 0;
inline constexpr unsigned int DLL_PROCESS_ATTACH = 1;
inline constexpr unsigned int DLL_THREAD_ATTACH = 2;
inline constexpr unsigned int DLL_THREAD_DETACH = 3;

/// The status a registration entry point returns when a host exception stopped it.
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);

/// `module` is the load address of the library, an address inside it; `reserved` is null.
using DllMainFunction = bool (*)(void* module, unsigned int reason, void* reserved);
/// 0 on success, E_FAIL (or another non-zero status) on failure.
using DllRegisterServerFunction = std::int32_t (*)();
using DllUnregisterServerFunction = std::int32_t (*)();
/// The version of the headers the plug-in was built against, "MAJOR.MINOR.PATCH".
using HeadersVersionFunction = const char* (*)();

inline constexpr const char* kDllMainName = "DllMain";
inline constexpr const char* kDllRegisterServerName = "DllRegisterServer";
inline constexpr const char* kDllUnregisterServerName = "DllUnregisterServer";
inline constexpr const char* kHeadersVersionName = "TrelHeadersVersion";

}  // namespace trel

/// The three entry points and the stamp as a plug-in defines them (each plug-in has its own
/// definitions).
TREL_ENTRY_POINT bool DllMain(void* module, unsigned int reason, void* reserved);
TREL_ENTRY_POINT std::int32_t DllRegisterServer();
TREL_ENTRY_POINT std::int32_t DllUnregisterServer();
TREL_ENTRY_POINT const char* TrelHeadersVersion();
