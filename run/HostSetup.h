// What a run sets up on the host: the libraries it loads and the host globals that configure the
// operator factory, from the options trel-run and trel-inspect take alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "containers/BaseString.h"
#include "run/BundledFiles.h"

namespace trel::run {

using Assignment = std::pair<std::string, std::string>;

struct HostOptions {
  /// The master configuration file; empty for the bundled one.
  std::string master;
  /// --global NAME=VALUE, in order.
  std::vector<Assignment> globals;
  /// --library PATH, in order.
  std::vector<std::string> libraries;
  /// --plugin-dir DIR, in order.
  std::vector<std::string> pluginFolders;
  /// The folders of --plugin-path, or of TREL_PLUGIN_PATH without it.
  std::vector<std::string> pluginPath;
};

/// The libraries to load, in order: the imaging library, the modules of the plug-in folders
/// (--plugin-dir, then --plugin-path or TREL_PLUGIN_PATH, then the installation's system folder)
/// and the bundled plug-ins (PluginSearch), then --library. `notes` receives what was skipped;
/// `searched`, when given, the modules that were found in folders rather than named.
std::vector<std::string> librariesToLoad(const HostOptions& options, const BundledFiles& files,
                                         std::vector<std::string>& notes,
                                         std::vector<std::string>* searched = nullptr);

/// Global names and values are bytes: the host holds them one unit per byte, as the factory reads
/// configuration files and narrows paths, so that every path reaches the factory unchanged.
/// The host globals a run starts with, in the order they are set (a later one of the same name
/// replaces an earlier one): the master configuration path, the globals the bundled master file
/// names set to the bundled library file, then every --global.
std::vector<Assignment> startingGlobals(const HostOptions& options, const BundledFiles& files);

/// The first field of every configuration line of the file, read by the factory's own reader,
/// as the file's bytes.
std::vector<std::string> firstFieldsOf(const std::string& configFile);

/// The names of the operator libraries the globals configure, as the factory reads them: the
/// library name of every line of every library file the master file leads to, in order.
std::vector<std::string> configuredLibraryNames(const std::vector<Assignment>& globals);

/// A host text whose units are all below 0x100 as bytes, one per unit; and back.
std::string bytesOf(const BaseString<unsigned short>& text);
BaseString<unsigned short> unitsOf(const std::string& bytes);

/// The value the globals end with for that name (a later assignment replaces an earlier one).
const std::string* finalValue(const std::vector<Assignment>& globals, const std::string& name);

/// The host name of the master configuration variable, as the operator factory gives it.
std::string masterGlobal();

}  // namespace trel::run
