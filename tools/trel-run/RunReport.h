// What trel-run reports: readable text as the run goes, or one JSON document at its end.
#pragma once

#include <map>
#include <string>

#include "host/nodes/iNode.h"
#include "tools/common/Json.h"
#include "tools/trel-run/Pipeline.h"

namespace trel::tools {

/// Called for every record in order, then for the globals, then for the leaks, once each.
class RunReport {
 public:
  explicit RunReport(bool json);

  void record(int index, const std::string& source, const RecordOutcome& outcome);
  void globals(const iNode& root);
  /// The leak detectors still counting after unloading; ends the report.
  void leaks(const std::map<std::string, long>& live);

 private:
  bool m_json;
  Json m_document;
};

}  // namespace trel::tools
