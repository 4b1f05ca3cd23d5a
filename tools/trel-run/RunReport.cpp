// trel-run's report.
#include "tools/trel-run/RunReport.h"

#include <cstdio>

#include "tools/common/TreeJson.h"

namespace trel::tools {

RunReport::RunReport(bool json) : m_json(json) {
  if (m_json) m_writer.beginObject().key("records").beginArray();
}

void RunReport::record(int index, const std::string& source, const RecordOutcome& outcome) {
  const DataRecord* record = outcome.record.get();
  const iNode* root = record != nullptr ? record->getRootNode() : nullptr;
  const bool told = record != nullptr && record->hasOutcome();
  if (m_json) {
    m_writer.beginObject();
    m_writer.key("index").integer(index);
    m_writer.key("outcome");
    told ? m_writer.integer(record->getOutcome()) : m_writer.null();
    m_writer.key("error");
    outcome.failed ? m_writer.string(outcome.error) : m_writer.null();
    m_writer.key("tree");
    if (root != nullptr) {
      writeNodeJson(m_writer, *root);
    } else {
      m_writer.null();
    }
    m_writer.endObject();
    return;
  }
  std::printf("record %d (%s): outcome %s\n", index, source.c_str(),
              told ? std::to_string(record->getOutcome()).c_str() : "none");
  if (outcome.failed) std::printf("error: %s\n", outcome.error.c_str());
  if (root != nullptr) std::fputs(nodeText(*root, 2).c_str(), stdout);
}

void RunReport::globals(const iNode& root) {
  if (m_json) {
    m_writer.endArray().key("globals");
    writeNodeJson(m_writer, root);
    return;
  }
  std::printf("globals:\n%s", nodeText(root, 2).c_str());
}

void RunReport::leaks(const std::map<std::string, long>& live) {
  if (m_json) {
    m_writer.key("leaks").beginObject();
    for (const auto& [name, count] : live) m_writer.key(name).integer(count);
    m_writer.endObject().endObject();
    std::fputs(m_writer.text().c_str(), stdout);
    return;
  }
  std::printf("leaks:%s\n", live.empty() ? " none" : "");
  for (const auto& [name, count] : live) std::printf("  %s: %ld\n", name.c_str(), count);
}

}  // namespace trel::tools
