// trel-run's report.
#include "run/RunReport.h"

#include <cstdio>

#include "containers/BaseString.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"
#include "run/ByteText.h"
#include "run/HostSetup.h"
#include "run/TreeJson.h"

namespace trel::run {

namespace {

bool writeOut(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

/// The global variables hold one byte per unit, the way the operator factory reads them, so they
/// are shown as those bytes, by name.
template <class Visit>
void forEachGlobalVariable(const iNode& root, Visit&& visit) {
  if (!root.hasProperties()) return;
  const iPropertyCollection* variables = root.getProperties();
  for (unsigned int index = 0; index < variables->getNumberOfProperties(); ++index) {
    const iProperty* variable = variables->getPropertyAt(index);
    BaseString<unsigned short> value;
    const bool text = variable->getPropertyValue().getStringIfAvailable(value);
    visit(bytesOf(BaseString<unsigned short>(variable->getPropertyName())), text, bytesOf(value));
  }
}

Json globalsJson(const iNode& root) {
  Json globals = nodeJson(root);
  Json variables = Json::object();
  forEachGlobalVariable(root, [&](const std::string& name, bool text, const std::string& value) {
    variables[escapedBytes(name)] = text ? Json(escapedBytes(value)) : Json();
  });
  globals["properties"] = std::move(variables);
  return globals;
}

/// The tree as nodeText shows it, with the root's variables as bytes.
std::string globalsText(const iNode& root) {
  std::string text = "  " + displayName(bytesOfUnits(root.getName())) + " [" +
                     root.getClassTag().getText() + "]\n";
  forEachGlobalVariable(root, [&](const std::string& name, bool isText, const std::string& value) {
    text += "    " + displayName(name) + " = " + (isText ? quotedText(value) : "null") + '\n';
  });
  for (unsigned int index = 0; index < root.getNumberOfChildren(); ++index) {
    text += nodeText(*root.getChildAt(index), 4);
  }
  return text;
}

Json leaksObject(const std::map<std::string, long>& live) {
  Json leaks = Json::object();
  for (const auto& [name, count] : live) leaks[name] = count;
  return leaks;
}

}  // namespace

RunReport::RunReport(ReportFormat format) : m_format(format) {
  if (m_format != ReportFormat::Text) m_document["records"] = Json::array();
}

bool RunReport::record(RecordReport&& report) {
  if (m_format != ReportFormat::Json) return writeOut(report.text);
  m_document["records"].push_back(std::move(report.object));
  return true;
}

void RunReport::globals(const iNode& root) {
  if (m_format == ReportFormat::Text) {
    std::printf("globals:\n%s", globalsText(root).c_str());
    return;
  }
  if (m_format == ReportFormat::JsonLines) m_document.erase("records");
  m_document["globals"] = globalsJson(root);
}

void RunReport::leaks(const std::map<std::string, long>& live, const RunSummary& summary) {
  if (m_format == ReportFormat::Text) {
    std::printf("leaks:%s\n", live.empty() ? " none" : "");
    for (const auto& [name, count] : live) std::printf("  %s: %ld\n", name.c_str(), count);
    return;
  }
  m_document["leaks"] = leaksObject(live);
  if (m_format == ReportFormat::Json) {
    std::fputs(formatJson(m_document).c_str(), stdout);
    return;
  }
  m_document["summary"] = Json{{"records", summary.records},
                               {"succeeded", summary.succeeded},
                               {"failed", summary.failed},
                               {"seconds", jsonNumber(summary.seconds)}};
  std::fputs(formatJsonLine(m_document).c_str(), stdout);
}

}  // namespace trel::run
