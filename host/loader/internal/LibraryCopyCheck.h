// The loader's guards against a second copy of a library already in the process. A copy under
// another name would run its static objects' constructors and destructors on the loaded
// library's objects (the system loader binds the copy's references to the first definition), or,
// where it keeps its own, register the same classes a second time; either way objects of the
// copy outlive it. Both guards raise an Exception that names the library.
#pragma once

#include <vector>

namespace trel {

class Class;

namespace loader {

/// Raises when the library at `path`, which the process has not loaded yet, exports a data
/// object that a loaded library already exports. Reads the file's dynamic symbol table; a file
/// that is not a shared object of this machine's kind is left for the system loader to refuse.
void refuseSecondDefinitions(const char* path);

/// The class objects registered while a library was opened: those registered after the
/// watch began and still registered when `newRegistrations` is asked.
class ClassRegistrationWatch {
 public:
  ClassRegistrationWatch();
  /// The class objects registered since the watch began, oldest first.
  std::vector<Class*> newRegistrations() const;
  /// The tag text of the first of `added` whose name another class object also holds, or null.
  static const char* firstSharedName(const std::vector<Class*>& added);

 private:
  std::vector<Class*> m_before;
};

}  // namespace loader
}  // namespace trel
