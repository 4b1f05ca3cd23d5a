// What reading or writing a file of a format that this build leaves out says: the format, the
// library that was missing when the build was configured, and what to do.
#pragma once

#include <string>

namespace trel::raster {

/// Raises the read error of `path`, a file of `format` (its name in messages), which this build
/// leaves out for want of `library`.
[[noreturn]] void throwFormatLeftOutOnRead(const std::string& path, const char* format,
                                           const char* library);
/// The same for writing `path`.
[[noreturn]] void throwFormatLeftOutOnWrite(const std::string& path, const char* format,
                                            const char* library);

}  // namespace trel::raster
