// Parsing trel-run's command line.
#include "tools/trel-run/RunOptions.h"

#include "tools/common/ToolMain.h"

namespace trel::tools {

std::string runUsage() {
  return std::string(
             "usage: trel-run [OPTIONS] RECORD...\n"
             "\n"
             "Loads the imaging library and the plug-ins, sets the host globals, creates a "
             "component by\n"
             "class name, initialises it, processes one data record per RECORD, finalises it, "
             "unloads\n"
             "everything and reports the records, the globals and the leak detectors still "
             "counting.\n"
             "RECORD is FILE[+FILE...]: a plain node \"Record\" whose children are the images, in "
             "order.\n"
             "Each image is named by its file's base name without extension, which is also its "
             "ImageTag.\n"
             "\n"
             "  --component CLASS     the component's class name (default: "
             "Example.InvertComponent)\n"
             "  --param NAME=VALUE    a component parameter (repeatable; the first \"=\" splits)\n"
             "  --root-image          each RECORD names one file, whose image is the record's "
             "root\n"
             "  --global-image FILE   put that image in the globals' image store first "
             "(repeatable)\n"
             "  --out DIR             write every image of each record as DIR/<index>-<tag>.png\n"
             "  --json                print one JSON document: records, globals and leaks\n"
             "  --help                print this text\n") +
         kHostOptionsUsage +
         "\n"
         "Exit status: 0 every record was processed; 1 some record raised (its error is reported "
         "and\n"
         "the next records are still processed), or finalising or unloading failed; 2 bad usage or "
         "a\n"
         "failed initialisation (a library that does not load, an unknown component, a component "
         "that\n"
         "refuses its parameters, a global image that cannot be read).\n";
}

RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions options;
  ArgumentReader reader(args);
  std::string value;
  while (!reader.done()) {
    reader.takeHelp();
    if (takeHostOption(reader, options.host) || reader.takeEndOfOptions()) continue;
    if (reader.takeValue("--component", value)) {
      if (value.empty()) throw UsageError("--component needs a class name");
      options.component = value;
    } else if (reader.takeValue("--param", value)) {
      options.parameters.push_back(splitAssignment("--param", value));
    } else if (reader.takeValue("--global-image", value)) {
      options.globalImages.push_back(value);
    } else if (reader.takeValue("--out", value)) {
      if (value.empty()) throw UsageError("--out needs a directory");
      options.outDirectory = value;
    } else if (reader.takeFlag("--root-image")) {
      options.rootImage = true;
    } else if (reader.takeFlag("--json")) {
      options.json = true;
    } else {
      options.records.push_back(reader.takeOperand());
    }
  }
  if (options.records.empty()) throw UsageError("no RECORD given");
  return options;
}

}  // namespace trel::tools
