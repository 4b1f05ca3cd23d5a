// POSIX path utilities on host texts (UTF-8 on disk).
#pragma once

#include "containers/BaseString.h"
#include "host/core/Export.h"

namespace trel {

class TREL_HOST_API qzFile {
 public:
  /// The path made absolute against the working directory, "." and ".." resolved lexically.
  static BaseString<unsigned short> GetAbsolutePath(const BaseString<unsigned short>& path);
  /// Index of the last '/', or -1 when the path has none.
  static int FindLastPathDelimiter(const BaseString<unsigned short>& path);
  static bool DoesPathExist(const BaseString<unsigned short>& path);
  /// Creates the directory and any missing parents; true when it exists afterwards.
  static bool MakeDirectory(const BaseString<unsigned short>& path);
};

}  // namespace trel
