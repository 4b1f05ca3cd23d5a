// Parsing trel-run's command line.
#include "tools/trel-run/RunOptions.h"

#include <functional>

#include "tools/common/CommandLine.h"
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
             "  --out-format FORMAT   png (default), tiff, jpeg or pgm (.pgm for grey, .ppm for "
             "colour);\n"
             "                        a 3D image only as tiff; what each format holds and what "
             "every\n"
             "                        kind of image file read becomes: docs/image-files.md\n"
             "  --json                print one JSON document: records, globals and leaks\n"
             "  --help-component CLASS  print the parameters that CLASS declares, no RECORD "
             "needed\n"
             "  --strict              make every warning about the parameters (one no declaration\n"
             "                        knows, an output behaviour that replaces the input without\n"
             "                        saying so) a usage error\n"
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

namespace {

/// A validator that refuses an empty value with `message`.
std::function<void(const std::string&)> refuseEmpty(const char* message) {
  return [message](const std::string& value) {
    if (value.empty()) throw UsageError(message);
  };
}

/// The format named by --out-format; a UsageError for any other name.
example::ImageFormat outFormatNamed(const std::string& name) {
  const struct {
    const char* name;
    example::ImageFormat format;
  } formats[] = {{"png", example::ImageFormat::Png},
                 {"tiff", example::ImageFormat::Tiff},
                 {"jpeg", example::ImageFormat::Jpeg},
                 {"pgm", example::ImageFormat::Pnm}};
  for (const auto& format : formats) {
    if (name == format.name) return format.format;
  }
  throw UsageError("--out-format is png, tiff, jpeg or pgm, not \"" + name + "\"");
}

}  // namespace

RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions options;
  CommandLine line;
  CLI::App& app = line.app();
  addHostOptions(line, options.host);
  app.add_option("--component", options.component)
      ->each(refuseEmpty("--component needs a class name"));
  std::vector<std::string> parameters;
  line.addRepeatable("--param", parameters);
  line.addRepeatable("--global-image", options.globalImages);
  app.add_option("--out", options.outDirectory)->each(refuseEmpty("--out needs a directory"));
  std::string outFormat = "png";
  app.add_option("--out-format", outFormat);
  app.add_flag("--root-image", options.rootImage);
  app.add_flag("--json", options.json);
  app.add_option("--help-component", options.helpComponent)
      ->each(refuseEmpty("--help-component needs a class name"));
  app.add_flag("--strict", options.strict);
  app.add_option("RECORD", options.records);
  line.parse(args);
  options.parameters = splitAssignments("--param", parameters);
  options.outFormat = outFormatNamed(outFormat);
  if (options.records.empty() && options.helpComponent.empty()) {
    throw UsageError("no RECORD given");
  }
  return options;
}

}  // namespace trel::tools
