// trel-merge: the JSON Lines reports of the shards of one trel-run run, merged by record index
// and checked for completeness.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "run/ReportFile.h"
#include "run/ShardMerge.h"
#include "tools/common/CommandLine.h"
#include "tools/common/ToolMain.h"

namespace {

using namespace trel::tools;
using trel::run::MergeResult;
using trel::run::ReportFile;

// Merges several shard reports into one and turns the outcome into an exit status. The options
// name the inputs and up to two files to write, merge opens those files and lends their streams to
// mergeShardReports, and the problems it returns are printed afterwards. The files are closed
// last, and each close may still turn a success into a failure, so the status is passed from step
// to step and returned at the end.
constexpr const char* kName = "trel-merge";

std::string usage() {
  return "usage: trel-merge [--output FILE] [--missing FILE] REPORT...\n"
         "\n"
         "Merges the JSON Lines reports of trel-run (--jsonl) of the shards of one run into the "
         "report of\n"
         "the whole run: every record once, in index order, then one closing object with the "
         "summed\n"
         "summaries and leaks, the list's size and what the merge found. It reads each report "
         "once, a\n"
         "line at a time, so its memory does not grow with the records. It checks that every "
         "report\n"
         "ended with its closing object and was not interrupted, that each record is of the "
         "shard its\n"
         "report states, and that together they hold each index of the whole list exactly once; "
         "what\n"
         "is missing or doubled is said on standard error.\n"
         "\n"
         "  --output FILE   write the merged report to FILE instead of standard output\n"
         "  --missing FILE  write every missing index to FILE, one a line, for trel-run "
         "--indexes @FILE\n"
         "  --help          print this text\n"
         "  --version       print the version\n"
         "\n"
         "Exit status: 0 the set is complete; 1 it is not (a report that did not end or was "
         "interrupted,\n"
         "a cut line, a missing or doubled index, reports of different lists); 2 bad usage or a "
         "report\n"
         "that cannot be read.\n";
}

// An empty output means standard output, and an empty missing means that no list of missing
// indexes is written.
struct Options {
  std::string output;
  std::string missing;
  std::vector<std::string> reports;
};

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  CommandLine line;
  CLI::App& app = line.app();
  // An empty value is refused because merge reads an empty name as the option not being given; the
  // merged report would otherwise go to standard output unnoticed.
  app.add_option("--output", options.output)->each([](const std::string& value) {
    if (value.empty()) throw UsageError("--output needs a file");
  });
  app.add_option("--missing", options.missing)->each([](const std::string& value) {
    if (value.empty()) throw UsageError("--missing needs a file");
  });
  app.add_option("REPORT", options.reports);
  line.parse(args);
  // The operands are filled in by the parse, so their absence can be tested only after it.
  if (options.reports.empty()) throw UsageError("no REPORT given");
  return options;
}

/// Closes the file; its problem, if any, is said and makes the status a failure.
int closed(ReportFile* file, int status) {
  // A null file stands for one that was not asked for and leaves the status as it was. A problem
  // on closing turns EXIT_DONE into EXIT_FAILED, while a status that is already a failure is kept.
  const std::string problem = file != nullptr ? file->close() : "";
  if (problem.empty()) return status;
  printError(kName, problem);
  return status == EXIT_DONE ? EXIT_FAILED : status;
}

int merge(const Options& options) {
  const std::unique_ptr<ReportFile> output =
      options.output.empty() ? nullptr : std::make_unique<ReportFile>(options.output);
  const std::unique_ptr<ReportFile> missing =
      options.missing.empty() ? nullptr : std::make_unique<ReportFile>(options.missing);
  // Here get is called on the ReportFile through the pointer and yields the stream to write to.
  // The unique_ptrs keep ownership, so both must outlive this call. A null stream for the missing
  // list means that none was requested.
  const MergeResult result = trel::run::mergeShardReports(
      options.reports, output ? output->get() : stdout, missing ? missing->get() : nullptr);
  for (const std::string& problem : result.problems) printError(kName, problem);
  int status = result.complete() ? EXIT_DONE : EXIT_FAILED;
  // Closing explicitly, and not leaving it to the destructors, lets a problem found on closing
  // reach the exit status. The second call starts from the status of the first, so a failure of
  // either file is kept.
  status = closed(output.get(), status);
  return closed(missing.get(), status);
}

}  // namespace

// The options are parsed completely before merge runs, so bad usage ends the run before an output
// file is opened.
int main(int argc, char** argv) {
  return runTool(kName, usage(), argc, argv,
                 [](const std::vector<std::string>& args) { return merge(parseOptions(args)); });
}
