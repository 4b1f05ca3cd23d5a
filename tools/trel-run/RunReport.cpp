// trel-run's report.
#include "tools/trel-run/RunReport.h"

#include <cstdio>

#include "tools/common/TreeJson.h"

namespace trel::tools {

// Reports a run in one of two ways, fixed at construction. In text mode each call prints to
// standard output at once; in JSON mode record() and globals() only fill m_document, which leaks()
// completes and prints. A JSON run that never reaches leaks() therefore prints nothing.
RunReport::RunReport(bool json) : m_json(json) {
  // Made up front so that a run without records still has an empty list.
  if (m_json) m_document["records"] = Json::array();
}

void RunReport::record(int index, const std::string& source, const RecordOutcome& outcome) {
  const DataRecord* record = outcome.record.get();
  const iNode* root = record != nullptr ? record->getRootNode() : nullptr;
  // Guards both getOutcome() calls below, since the record may be null or have no outcome.
  const bool told = record != nullptr && record->hasOutcome();
  if (m_json) {
    // Absent values keep their key, and `source` appears only in the text form.
    m_document["records"].push_back(Json{{"index", index},
                                         {"outcome", told ? Json(record->getOutcome()) : Json()},
                                         {"error", outcome.failed ? Json(outcome.error) : Json()},
                                         {"tree", root != nullptr ? nodeJson(*root) : Json()}});
    return;
  }
  std::printf("record %d (%s): outcome %s\n", index, source.c_str(),
              told ? std::to_string(record->getOutcome()).c_str() : "none");
  // Independent of the outcome and tree, so a failed record can still show both.
  if (outcome.failed) std::printf("error: %s\n", outcome.error.c_str());
  if (root != nullptr) std::fputs(nodeText(*root, 2).c_str(), stdout);
}

void RunReport::globals(const iNode& root) {
  if (m_json) {
    m_document["globals"] = nodeJson(root);
    return;
  }
  std::printf("globals:\n%s", nodeText(root, 2).c_str());
}

void RunReport::leaks(const std::map<std::string, long>& live) {
  if (m_json) {
    // Starts as an object so that an empty `live` gives {}.
    Json leaks = Json::object();
    for (const auto& [name, count] : live) leaks[name] = count;
    m_document["leaks"] = std::move(leaks);
    std::fputs(formatJson(m_document).c_str(), stdout);
    return;
  }
  std::printf("leaks:%s\n", live.empty() ? " none" : "");
  for (const auto& [name, count] : live) std::printf("  %s: %ld\n", name.c_str(), count);
}

}  // namespace trel::tools
