// The command line of trel-run.
#pragma once

#include <string>
#include <vector>

#include "examples/image-io/ImageFormat.h"
#include "tools/common/HostSetup.h"

namespace trel::tools {

struct RunOptions {
  HostOptions host;
  std::string component = "Example.InvertComponent";
  /// --param NAME=VALUE, in order.
  std::vector<Assignment> parameters;
  bool rootImage = false;
  std::vector<std::string> globalImages;
  /// Where every record's images are written; empty for nowhere.
  std::string outDirectory;
  /// --out-format: png (the default), tiff, jpeg or pgm.
  example::ImageFormat outFormat = example::ImageFormat::Png;
  bool json = false;
  /// --help-component CLASS: print the parameters CLASS declares instead of running.
  std::string helpComponent;
  /// Every warning about the parameters is a usage error.
  bool strict = false;
  /// One data record each: FILE[+FILE...], or one FILE with --root-image.
  std::vector<std::string> records;
};

/// Raises UsageError for bad usage and HelpRequested for --help.
RunOptions parseRunOptions(const std::vector<std::string>& args);

std::string runUsage();

}  // namespace trel::tools
