// The errors of a format that this build leaves out.
#include "raster/io/LeftOutFormat.h"

#include "raster/io/ImageFileError.h"

namespace trel::raster {

namespace {

// Builds one message from the format and library names and raises it through the read or write
// error for the path, so both directions give the same wording and neither function returns to its
// caller.
std::string problem(const char* format, const char* library) {
  return std::string(format) + " files are left out of this build, which was configured without " +
         library + "; install " + library + " and build trel-imaging again";
}

}  // namespace

void throwFormatLeftOutOnRead(const std::string& path, const char* format, const char* library) {
  throwReadError(path, problem(format, library));
}

void throwFormatLeftOutOnWrite(const std::string& path, const char* format, const char* library) {
  throwWriteError(path, problem(format, library));
}

}  // namespace trel::raster
