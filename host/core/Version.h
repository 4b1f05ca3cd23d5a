// The version of the library and of its installed headers. The build reads it from here, so
// that the package, the shared libraries and the stamp every plug-in carries (<trel/plugin.h>)
// give the one version.
#pragma once

#define TREL_VERSION_MAJOR 0
#define TREL_VERSION_MINOR 1
#define TREL_VERSION_PATCH 0

#define TREL_VERSION_TEXT_OF(major, minor, patch) #major "." #minor "." #patch
#define TREL_VERSION_TEXT(major, minor, patch) TREL_VERSION_TEXT_OF(major, minor, patch)
/// "MAJOR.MINOR.PATCH"
#define TREL_VERSION_STRING \
  TREL_VERSION_TEXT(TREL_VERSION_MAJOR, TREL_VERSION_MINOR, TREL_VERSION_PATCH)
