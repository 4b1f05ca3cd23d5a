// Parsing trel-run's command line.
#include "tools/trel-run/RunOptions.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "raster/io/ImageFormats.h"
#include "run/OutNameTemplate.h"
#include "run/PipelineFile.h"
#include "run/WorkerCount.h"
#include "tools/common/CommandLine.h"
#include "tools/common/HelpText.h"
#include "tools/common/HostOptions.h"
#include "tools/common/ToolMain.h"

namespace trel::tools {

using trel::run::ReportFormat;
using trel::run::Shard;

namespace {

/// --out and the formats --out-format chooses, from the table of formats: each by its name, the
/// default and the extensions that differ for grey and colour said.
std::string outHelp() {
  // The default is read from a fresh RunOptions, here and in the loop, so the help follows the
  // member's initialiser and cannot name another default than the parser uses.
  const trel::raster::ImageFormatFacts& usual =
      trel::raster::imageFormatFacts(RunOptions{}.outFormat);
  std::vector<std::string> choices;
  for (const trel::raster::ImageFormatFacts& facts : trel::raster::kImageFormats) {
    std::string choice = facts.choice;
    if (facts.format == RunOptions{}.outFormat) choice += " (default)";
    // The second argument chooses the colour extension. Both are asked for so that the pair is
    // spelled out just for a format where they differ.
    const std::string grey = trel::raster::extensionFor(facts, false);
    const std::string colour = trel::raster::extensionFor(facts, true);
    if (grey != colour) choice += " (" + grey + " for grey, " + colour + " for colour)";
    if (!facts.builtIn) choice += " (left out of this build)";
    choices.push_back(choice);
  }
  return optionHelp("--out DIR",
                    std::string("write every image of each record as DIR/<index>-<tag>") +
                        trel::raster::extensionFor(usual, false)) +
         optionHelp("--out-format FORMAT",
                    trel::raster::wordList(choices, "or") + "; a 3D image only as " +
                        trel::raster::wordList(trel::raster::formatChoices(true), "or") +
                        "; what each format holds and what every kind of image file read "
                        "becomes: docs/image-files.md") +
         optionHelp("--out-name TEMPLATE",
                    std::string("each image's path under DIR instead, made of the fields ") +
                        trel::run::OutNameTemplate::kFields +
                        " (the record's index and records-file line, the folder and name of its "
                        "first input file, the image's tag, the format's extension), for "
                        "example {dir}/{stem}-{tag}.{ext} to mirror the input tree; two images "
                        "given one path are an error, never an overwrite") +
         optionHelp("--out-only new",
                    "write only the images the component made or changed, "
                    "not the record's inputs (default: all)") +
         optionHelp("--out-stages",
                    "write the images after each stage of a pipeline, in DIR/N or DIR/N-NAME for "
                    "stage N named NAME, instead of after the last");
}

}  // namespace

// The text is joined from fixed parts with outHelp between them, so the format choices come from
// the table while every other option is described by hand here. An option added to parseRunOptions
// needs its own line in this text.
std::string runUsage() {
  return std::string(
             "usage: trel-run [OPTIONS] RECORD...\n"
             "       trel-run [OPTIONS] --records FILE [RECORD...]\n"
             "       trel-run [OPTIONS] STAGE --then STAGE [--then STAGE...] RECORD...\n"
             "\n"
             "Loads the imaging library and the plug-ins, sets the host globals, creates a "
             "component by\n"
             "class name, initialises it, processes one data record per RECORD, finalises it, "
             "unloads\n"
             "everything and reports the records, the globals and the leak detectors still "
             "counting.\n"
             "Each record's report is written as soon as the record ends.\n"
             "RECORD is FILE[+FILE...]: a plain node \"Record\" whose children are the images, in "
             "order.\n"
             "Each image is named by its file's base name without extension, which is also its "
             "ImageTag.\n"
             "\n"
             "  --component CLASS     the component's class name (default: "
             "Example.InvertComponent)\n"
             "  --param NAME=VALUE    a component parameter (repeatable; the first \"=\" splits)\n"
             "  --stage-name NAME     the stage's name in the reports\n"
             "  --then, !             end a stage and start the next: a pipeline whose stages "
             "each take\n"
             "                        their own --component, --param and --stage-name and "
             "process every\n"
             "                        record in turn on one tree (docs/pipelines.md)\n"
             "  --pipeline FILE       the stages, the globals and the master file from a JSON "
             "file, which\n"
             "                        takes the place of the stage options (docs/pipelines.md)\n"
             "  --check               check every stage (its class, its parameters, the image "
             "tags it\n"
             "                        needs) and run no record\n"
             "  --root-image          each RECORD names one file, whose image is the record's "
             "root\n"
             "  --global-image FILE   put that image in the globals' image store first "
             "(repeatable)\n"
             "  --records FILE        more records after the RECORDs, one a line (- for standard "
             "input):\n"
             "                        the line's image files separated by tabs; blank lines and "
             "lines\n"
             "                        starting with # are skipped\n"
             "  --jobs N              process records on N worker threads, each with its own "
             "component\n"
             "                        (default 1, 0 for one per processor the process may use: its "
             "affinity\n"
             "                        and CPU quota), never more than records; the report stays "
             "in record order\n"
             "  --shard K/N           process only the records whose index modulo N is K\n"
             "  --indexes LIST        process only the records of those indexes of the whole "
             "list: N and\n"
             "                        FIRST-LAST separated by commas, or @FILE of them (blanks "
             "and lines\n"
             "                        separate them too, # starts a comment); the records keep "
             "their indexes\n") +
         outHelp() +
         std::string(
             "  --json                print one JSON document: records, globals and leaks\n"
             "  --isolate             run the records in worker processes, one per --jobs "
             "worker: a plug-in\n"
             "                        that crashes, aborts or calls exit() fails only its record "
             "(reported\n"
             "                        with the signal or the status), and a fresh process takes "
             "the next\n"
             "  --record-timeout SECONDS  with --isolate: a record that runs longer fails, its "
             "process ended\n"
             "  --output FILE         write the report to FILE instead of standard output, "
             "opened only\n"
             "                        once the run has started, each record's report flushed "
             "whole\n"
             "  --resume              with --output FILE and --jsonl: keep the records FILE "
             "holds from an\n"
             "                        earlier run of the same records (a cut last line is "
             "dropped), skip\n"
             "                        them and process the rest; FILE of other records is "
             "refused\n"
             "  --help-component CLASS  print the parameters that CLASS declares, no RECORD "
             "needed\n"
             "  --strict              make every warning about the parameters (one no declaration\n"
             "                        knows, an output behaviour that replaces the input without\n"
             "                        saying so) a usage error\n"
             "  --jsonl               print JSON Lines: one object per record as it ends, then "
             "one with\n"
             "                        the globals, the leaks and a summary\n"
             "  --progress            progress lines on standard error (on a terminal one line "
             "is kept\n"
             "                        up to date without this option)\n"
             "  --quiet               no notes on the parameters trel-run supplies and no "
             "summary line\n"
             "                        after the text report\n"
             "  --verbose             an error on standard error also says through which calls "
             "it came\n"
             "  --help                print this text\n"
             "  --version             print the version\n") +
         kHostOptionsUsage +
         "\n"
         "Exit status: 0 every record succeeded; 1 some record failed: it raised, or its outcome "
         "was 2\n"
         "(the operator reported failure), or it got no outcome (each is reported, and the next "
         "records\n"
         "are still processed), or the report could not be written, or finalising or unloading "
         "failed;\n"
         "2 bad usage or a failed initialisation (a library that does not load, an unknown "
         "component,\n"
         "a component that refuses its parameters, a global image or a records file that cannot "
         "be read).\n";
}

namespace {

/// A validator that refuses an empty value with `message`.
std::function<void(const std::string&)> refuseEmpty(const char* message) {
  // The lambda keeps the pointer, not a copy of the text, and runs later, during parsing. The
  // message must therefore live that long, as the string literals passed by parseRunOptions do.
  return [message](const std::string& value) {
    if (value.empty()) throw UsageError(message);
  };
}

/// The format named by --out-format; a UsageError for any other name.
trel::raster::ImageFormat outFormatNamed(const std::string& name) {
  // A null result means the table has no such choice. A known format that this build lacks is told
  // apart from it, so that the user hears how to get it instead of being told that the name is
  // wrong.
  if (const trel::raster::ImageFormatFacts* facts = trel::raster::imageFormatChosen(name)) {
    if (!facts->builtIn) {
      throw UsageError("--out-format " + name + ": " + facts->name +
                       " files are left out of this build, which was configured without their "
                       "library; choose another format, or install it and build again");
    }
    return facts->format;
  }
  throw UsageError("--out-format is " +
                   trel::raster::wordList(trel::raster::formatChoices(), "or") + ", not \"" + name +
                   "\"");
}

/// K/N with 0 <= K < N.
Shard parseShard(const std::string& text) {
  // For "1/4" the slash is at 1; part becomes 1 with partEnd 1, and count becomes 4 with countEnd
  // 1, which equals the one character after the slash. The ends start at 0, so a text without a
  // slash cannot pass for a complete number.
  const std::size_t slash = text.find('/');
  std::size_t part = 0;
  std::size_t count = 0;
  std::size_t partEnd = 0;
  std::size_t countEnd = 0;
  try {
    if (slash != std::string::npos) {
      part = std::stoul(text.substr(0, slash), &partEnd);
      count = std::stoul(text.substr(slash + 1), &countEnd);
    }
  } catch (const std::exception&) {
    // stoul throws for a missing number, as in "/4" or "1/", and for one too large. A count of 0
    // is never valid, so it sends these cases to the common error below.
    count = 0;
  }
  // Comparing the ends refuses trailing characters: in "1/2/3" the count stops after one character
  // of three. The character test is needed as well, since stoul by itself accepts leading blanks
  // and signs and would read "+1/4" to its end.
  const bool whole = partEnd == slash && countEnd == text.size() - slash - 1 &&
                     text.find_first_not_of("0123456789/") == std::string::npos;
  // The missing slash is tested again here for the reader of the condition; part >= count refuses
  // "4/4", because the remainders modulo 4 run from 0 to 3.
  if (slash == std::string::npos || !whole || count == 0 || part >= count) {
    throw UsageError("--shard needs K/N with 0 <= K < N, not \"" + text + "\"");
  }
  return Shard{part, count};
}

/// --record-timeout SECONDS: a number above 0, and only with --isolate, since only a worker
/// process can be ended.
std::chrono::milliseconds recordTimeoutFor(const std::string& text, bool isolate) {
  double seconds = 0;
  std::size_t end = 0;
  try {
    seconds = std::stod(text, &end);
  } catch (const std::exception&) {
    end = 0;
  }
  // Text after the number is refused: "10s" stops at 2 of 3 characters. The negated comparison
  // also catches NaN, for which seconds > 0 is false, and the upper bound catches infinity and
  // keeps the conversion to milliseconds within long long.
  if (end == 0 || end != text.size() || !(seconds > 0) || seconds > 1e6) {
    throw UsageError("--record-timeout needs a number of seconds above 0, not \"" + text + "\"");
  }
  if (!isolate) {
    throw UsageError(
        "--record-timeout needs --isolate: only a record in a worker process of its "
        "own can be ended");
  }
  // Adding a half before the cast rounds to the nearest millisecond: 0.25 gives 250.5, cut to 250.
  // Without it, a product that lands just below a whole number would lose a millisecond.
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

// An InputError becomes a UsageError with the same text, so that a bad --jobs value is reported as
// bad usage like the other option errors of this parser.
std::size_t jobsFor(const std::string& jobs) {
  try {
    return trel::run::requestedWorkers(jobs);
  } catch (const InputError& e) {
    throw UsageError(e.what());
  }
}

/// The per-stage options and the separators, in the order the command line gave them, each
/// given to the stage it belongs to; the operands that are no separator are the records.
struct StageOptions {
  // These pointers serve as identities: stagesInOrder compares them with the entries of the parse
  // order. The CLI::App owns the options, so it must outlive this struct.
  const CLI::Option* component = nullptr;
  const CLI::Option* parameter = nullptr;
  const CLI::Option* name = nullptr;
  const CLI::Option* then = nullptr;
  const CLI::Option* record = nullptr;
};

// Runs after the default component has been filled in for the first stage, so it is a later stage
// that fails here. A trailing --then opens an empty stage and is caught this way. The index counts
// from 0, the message from 1.
void checkStage(const trel::run::StageSpec& stage, std::size_t index) {
  if (stage.component.empty()) {
    throw UsageError("stage " + std::to_string(index + 1) +
                     " names no component: give --component CLASS after each --then or !");
  }
}

// An empty value means "not given yet". That works because refuseEmpty turns away empty component
// and stage names during parsing; otherwise a first empty value would let a second one through
// unnoticed.
void setOnce(std::string& value, const std::string& given, const char* option, std::size_t stage) {
  if (!value.empty()) {
    throw UsageError(std::string(option) + " is given twice for stage " +
                     std::to_string(stage + 1) + "; separate the stages with --then or !");
  }
  value = given;
}

// Replays the command line from left to right. The vectors bound to the options hold the values of
// each option but not their order relative to other options, which is what decides the stage a
// value belongs to.
std::vector<trel::run::StageSpec> stagesInOrder(const CLI::App& app, const StageOptions& options,
                                                std::vector<std::string>& records) {
  std::vector<trel::run::StageSpec> stages(1);
  // Counts how many results of each option have been used. With --component A --then --component
  // B, the first visit to --component reads result 0, "A", and the second reads result 1, "B".
  std::map<const CLI::Option*, std::size_t> taken;
  for (const CLI::Option* parsed : app.parse_order()) {
    // The counter moves for every parsed option, including those that no branch below handles. The
    // at() call raises an exception instead of reading past the end if the order and the results
    // ever disagree.
    const std::string& value = parsed->results().at(taken[parsed]++);
    // Looked up afresh on each pass, because emplace_back can move the stages and leave an older
    // reference dangling.
    trel::run::StageSpec& stage = stages.back();
    const std::size_t index = stages.size() - 1;
    // A "!" separates stages just as an operand; as the value of an option it is an ordinary
    // value. The separator itself is not stored as a record.
    if (parsed == options.then || (parsed == options.record && value == "!")) {
      stages.emplace_back();
    } else if (parsed == options.record) {
      // Records belong to the whole pipeline, so their place among the stages does not matter;
      // their order among themselves is kept.
      records.push_back(value);
    } else if (parsed == options.component) {
      setOnce(stage.component, value, "--component", index);
    } else if (parsed == options.name) {
      setOnce(stage.name, value, "--stage-name", index);
    } else if (parsed == options.parameter) {
      stage.parameters.push_back(splitAssignment("--param", value));
    }
  }
  // The first stage alone has a default, so a command line with nothing but records works. In
  // "--then --component B" the first stage becomes Example.InvertComponent and the second B.
  if (stages[0].component.empty()) stages[0].component = "Example.InvertComponent";
  // Checked once the whole line has been replayed, since a stage's --component may follow its
  // --param and the last stage has no separator to end it.
  for (std::size_t index = 0; index < stages.size(); ++index) checkStage(stages[index], index);
  return stages;
}

/// --pipeline FILE: the file's stages, its globals before those of the command line (so that a
/// --global given there wins) and its master file unless --master gives one.
void takePipelineFile(const std::string& path, const StageOptions& stage, RunOptions& options) {
  // The parsed options are counted because the first stage cannot show whether the user named a
  // component: stagesInOrder has already put the default there. This must come before the file's
  // stages replace that list.
  for (const CLI::Option* option : {stage.component, stage.parameter, stage.name, stage.then}) {
    if (option->count() != 0 || options.stages.size() > 1) {
      throw UsageError("--pipeline " + path +
                       " gives the stages: it takes no --component, --param, --stage-name, "
                       "--then or !");
    }
  }
  trel::run::PipelineFile file = trel::run::readPipelineFile(path);
  options.stages = std::move(file.stages);
  // The command line's globals go behind the file's: with X=1 in the file and X=2 given, the list
  // holds X=1, then X=2. The joined list is built in the file's vector and then moved back, so the
  // options' own list stays intact until it has been copied.
  file.globals.insert(file.globals.end(), options.host.globals.begin(), options.host.globals.end());
  options.host.globals = std::move(file.globals);
  if (options.host.master.empty()) options.host.master = file.master;
}

}  // namespace

// Works in three steps: declare every option, parse once, then check and convert. Values that need
// conversion or depend on other options are first kept in local strings and flags, since options
// may come in any order and a check made during parsing could miss a later one.
RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions options;
  CommandLine line;
  CLI::App& app = line.app();
  addHostOptions(line, options.host);
  StageOptions stage;
  // This vector, like parameters, names and operands below, gives the parser a place to store
  // values, and stagesInOrder reads the parsed options instead. The vectors must still live until
  // parse has run, because the options are bound to them.
  std::vector<std::string> components;
  stage.component = line.addRepeatable("--component", components)
                        ->each(refuseEmpty("--component needs a class name"));
  std::vector<std::string> parameters;
  stage.parameter = line.addRepeatable("--param", parameters);
  std::vector<std::string> names;
  stage.name =
      line.addRepeatable("--stage-name", names)->each(refuseEmpty("--stage-name needs a name"));
  stage.then = app.add_flag("--then");
  app.add_flag("--check", options.check);
  std::string pipelineFile;
  app.add_option("--pipeline", pipelineFile)->each(refuseEmpty("--pipeline needs a file"));
  line.addRepeatable("--global-image", options.globalImages);
  // Empty text is refused because an empty outDirectory stands for "not given": --out with an
  // empty value would otherwise write nothing and say nothing.
  app.add_option("--out", options.outDirectory)->each(refuseEmpty("--out needs a directory"));
  // Starts as the default's own name in the table, so that outFormatNamed handles a missing
  // --out-format in the same way as a given one.
  std::string outFormat = trel::raster::imageFormatFacts(options.outFormat).choice;
  app.add_option("--out-format", outFormat);
  app.add_option("--out-name", options.outName)->each(refuseEmpty("--out-name needs a template"));
  std::string outOnly = "all";
  app.add_option("--out-only", outOnly);
  app.add_flag("--out-stages", options.outStages);
  app.add_option("--output", options.outputFile)->each(refuseEmpty("--output needs a file"));
  app.add_flag("--resume", options.resume);
  app.add_flag("--root-image", options.rootImage);
  bool json = false;
  bool jsonLines = false;
  app.add_flag("--json", json);
  app.add_flag("--jsonl", jsonLines);
  app.add_option("--records", options.recordsFile)
      ->each(refuseEmpty("--records needs a file, or - for standard input"));
  std::string jobs = "1";
  app.add_option("--jobs", jobs);
  std::string shard;
  app.add_option("--shard", shard);
  std::optional<std::string> indexes;
  app.add_option("--indexes", indexes);
  app.add_flag("--progress", options.progressLines);
  app.add_flag("--verbose", options.verbose);
  app.add_flag("--quiet", options.quiet);
  app.add_option("--help-component", options.helpComponent)
      ->each(refuseEmpty("--help-component needs a class name"));
  app.add_flag("--strict", options.strict);
  std::vector<std::string> operands;
  stage.record = app.add_option("RECORD", operands);
  app.add_flag("--isolate", options.isolate);
  // Stays without a value when the option is absent, so a run without a limit skips the conversion
  // and its demand for --isolate.
  std::optional<std::string> recordTimeout;
  app.add_option("--record-timeout", recordTimeout);
  app.add_flag("--serve-records", options.serveRecords)->group("");
  // The bound variables hold what the user gave from here on. Reading them any earlier would see
  // the defaults.
  line.parse(args);
  // The unparsed list is kept, since a worker process has to be started with the arguments
  // themselves and not with the converted options.
  options.arguments = args;
  if (recordTimeout) options.recordTimeout = recordTimeoutFor(*recordTimeout, options.isolate);
  if (options.isolate && !options.outName.empty()) {
    // Each worker process knows only the paths it wrote itself, so two images given one path
    // in two processes would overwrite each other instead of being refused.
    throw UsageError(
        "--out-name cannot be checked for paths given twice across the worker "
        "processes of --isolate; leave out one of them");
  }
  // Fills options.records as well as the stages, so it has to run with --pipeline too, and before
  // takePipelineFile, which would otherwise have its stages overwritten.
  options.stages = stagesInOrder(app, stage, options.records);
  if (!pipelineFile.empty()) takePipelineFile(pipelineFile, stage, options);
  options.outFormat = outFormatNamed(outFormat);
  if (outOnly != "all" && outOnly != "new") {
    throw UsageError("--out-only is new or all, not \"" + outOnly + "\"");
  }
  options.outOnlyNew = outOnly == "new";
  // Needs outOnlyNew from the line above. An explicit "--out-only all" without --out passes, since
  // it asks for nothing beyond the default.
  if ((!options.outName.empty() || options.outOnlyNew) && options.outDirectory.empty()) {
    throw UsageError("--out-name and --out-only choose what --out DIR writes; give --out DIR");
  }
  if (options.outStages && options.outDirectory.empty()) {
    throw UsageError("--out-stages writes each stage's images under --out DIR; give --out DIR");
  }
  if (json && jsonLines) throw UsageError("--json and --jsonl exclude each other");
  // The two flags cannot both be set here, so their order in this choice has no effect. The check
  // of --resume below relies on the format being settled.
  options.format = json        ? ReportFormat::Json
                   : jsonLines ? ReportFormat::JsonLines
                               : ReportFormat::Text;
  // Both conditions are required: --resume with --output but without --jsonl leaves the format at
  // Text and is refused.
  if (options.resume && (options.outputFile.empty() || options.format != ReportFormat::JsonLines)) {
    throw UsageError(
        "--resume needs --output FILE and --jsonl: it goes on from the JSON Lines "
        "report in FILE");
  }
  options.jobs = jobsFor(jobs);
  // The text is compared because jobsFor returns a finished worker count, from which it can no
  // longer be told whether the user asked for that number or for one per processor.
  options.jobsPerProcessor = jobs == "0";
  if (!shard.empty()) options.shard = parseShard(shard);
  // Without --indexes the selection keeps its default value. An InputError from the parser of the
  // list is passed on as a UsageError, as in jobsFor.
  if (indexes) {
    try {
      options.indexes = trel::run::IndexSelection::parse(*indexes);
    } catch (const InputError& e) {
      throw UsageError(e.what());
    }
  }
  // Separators have been taken out of records by now, so a line of stages and "!" alone still
  // counts as having none. A records file may supply them later, and --help-component and --check
  // need none. Whether the file holds any record is not looked at here.
  if (options.records.empty() && options.recordsFile.empty() && options.helpComponent.empty() &&
      !options.check) {
    throw UsageError("no RECORD given");
  }
  return options;
}

}  // namespace trel::tools
