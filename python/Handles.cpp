// Building records for a run and judging results.
#include "python/Handles.h"

#include "run/RecordFiles.h"

namespace trel::python {

// Prepares what a run needs from a record handle and judges what came out of it. A tree built in
// Python takes precedence; files count only without one.
Ptr<iNode> RecordHandle::build() const {
  if (!root) return run::buildRecordRoot(files, rootImage);
  return Ptr<iNode>(root->cloneNode(true));
}

std::string RecordHandle::source() const {
  if (root) return "(tree)";
  std::string text;
  for (const std::string& file : files) text += (text.empty() ? "" : "+") + file;
  return text;
}

// A missing record or outcome counts as not succeeded.
bool ResultHandle::succeeded() const {
  const DataRecord* record = outcome.record.get();
  return !outcome.failed && record != nullptr && record->hasOutcome() && record->getOutcome() == 1;
}

}  // namespace trel::python
