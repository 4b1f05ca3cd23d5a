// The stamp of a plug-in's headers.
#include "host/loader/internal/HeadersStamp.h"

#include <charconv>
#include <cstring>

#include "host/core/Version.h"

namespace trel::loader {

namespace {

constexpr std::size_t kLongestStamp = 40;

/// Reads a decimal number at `at` and the `separator` after it ('\0' for the end of the text).
bool readPart(const char*& at, const char* end, char separator, unsigned int& number) {
  const auto [next, error] = std::from_chars(at, end, number);
  if (error != std::errc() || next == at) return false;
  if (separator == '\0') {
    at = next;
    return next == end;
  }
  if (next == end || *next != separator) return false;
  at = next + 1;
  return true;
}

}  // namespace

std::string stampText(const char* stamp) {
  if (stamp == nullptr) return "(none)";
  return std::string(stamp, strnlen(stamp, kLongestStamp));
}

bool isSameRelease(const std::string& stamp) {
  const char* at = stamp.data();
  const char* end = at + stamp.size();
  unsigned int major = 0;
  unsigned int minor = 0;
  unsigned int patch = 0;
  return readPart(at, end, '.', major) && readPart(at, end, '.', minor) &&
         readPart(at, end, '\0', patch) && major == TREL_VERSION_MAJOR &&
         minor == TREL_VERSION_MINOR;
}

}  // namespace trel::loader
