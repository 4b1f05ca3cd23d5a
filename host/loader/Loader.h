// Loads plug-in libraries into the host process and unloads them, calling their entry points
// as the host does: DllMain with process attach and then DllRegisterServer on load,
// DllUnregisterServer and then DllMain with process detach on unload.
#pragma once

#include <vector>

#include "containers/BaseString.h"
#include "host/core/Export.h"

namespace trel {

class Class;

/// One plug-in library. A plug-in exports DllMain, DllRegisterServer and DllUnregisterServer
/// (host/loader/LibraryEntryPoints.h) of its own; a library without all three is not loaded, nor
/// one whose headers' stamp names another release than the host's. Every failure is
/// a trel::Exception whose message names the library and, for the system loader's failures, gives
/// the system's own text.
class TREL_HOST_API Loader {
 public:
  /// Why the last load() refused a library, beside its message.
  enum class Refusal {
    None,
    /// A null path, or this loader still holds a library.
    BadRequest,
    /// The path names a folder, a device or some other file that is no plug-in file.
    NotARegularFile,
    /// The library is a second copy of one the process has.
    SecondCopy,
    /// The system loader could not open the file.
    NotOpened,
    /// It was built against the headers of another release.
    OtherHeaders,
    /// It registers a class name that another library registered.
    SharedClass,
    /// It lacks one of the entry points, or its load address is not found.
    NoEntryPoint,
    /// DllMain raised or returned false.
    AttachFailed,
    /// DllRegisterServer raised or returned a failure.
    RegistrationFailed,
  };

  Loader() = default;
  /// Loads the library at `path`, as load() does.
  explicit Loader(const char* path);
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  /// Unloads a library still loaded; a failure there is written to standard error, since a
  /// destructor cannot raise it.
  ~Loader();

  /// Opens the library, checks its headers' stamp when it has one, calls DllMain(module,
  /// DLL_PROCESS_ATTACH, null), then DllRegisterServer.
  /// When any step fails the library is closed again and an Exception is raised.
  void load(const char* path);
  /// Calls DllUnregisterServer and DllMain(module, DLL_PROCESS_DETACH, null), then closes the
  /// library. The library is closed even when unregistering fails; that failure is raised
  /// afterwards. Nothing happens when no library is loaded.
  void unload();

  bool isLoaded() const noexcept { return m_handle != nullptr; }
  /// The path the library was loaded from; absent when none is loaded.
  const BaseString<char>& getPath() const noexcept { return m_path; }
  /// The module handle given to DllMain: the library's load address.
  void* getModule() const noexcept { return m_module; }
  /// The identifier the library registered its classes under while DllRegisterServer ran;
  /// absent when it registered nothing.
  const BaseString<char>& getIdentifier() const noexcept { return m_identifier; }
  /// The address of an exported symbol of the library, or null.
  void* findSymbol(const char* name) const;
  /// Why the last load() raised; None when it loaded or none was tried.
  Refusal getRefusal() const noexcept { return m_refusal; }

 private:
  /// Raises when a class object the library registered while it was opened shares its name
  /// with another one, after withdrawing every class object in `added`.
  void refuseSharedClasses(const std::vector<Class*>& added) const;
  /// Raises when the library's stamp names headers of another release, after withdrawing every
  /// class object in `added`.
  void refuseOtherHeaders(const std::vector<Class*>& added) const;
  static void withdraw(const std::vector<Class*>& added);
  void* requireSymbol(const char* name) const;
  void attach(void* mainEntry, void* registerEntry);
  void forget() noexcept;

  void* m_handle = nullptr;
  void* m_module = nullptr;
  void* m_mainEntry = nullptr;
  void* m_unregisterEntry = nullptr;
  BaseString<char> m_path;
  BaseString<char> m_identifier;
  Refusal m_refusal = Refusal::None;
};

}  // namespace trel
