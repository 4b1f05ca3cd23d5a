// trel-run's report.
#include "run/RunReport.h"

#include <cstdio>

#include "containers/BaseString.h"
#include "host/core/LeakDetector.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"
#include "run/ByteText.h"
#include "run/HostSetup.h"
#include "run/TreeJson.h"

namespace trel::run {

namespace {

/// The global variables hold one byte per unit, the way the operator factory reads them, so they
/// are shown as those bytes, by name.
template <class Visit>
void forEachGlobalVariable(const iNode& root, Visit&& visit) {
  // A root without properties is visited zero times, which leaves an empty object in the JSON and
  // no variable lines in the text.
  if (!root.hasProperties()) return;
  const iPropertyCollection* variables = root.getProperties();
  for (unsigned int index = 0; index < variables->getNumberOfProperties(); ++index) {
    const iProperty* variable = variables->getPropertyAt(index);
    BaseString<unsigned short> value;
    // When the property has no string to give, `text` is false and visitors show null, which keeps
    // such a variable distinct from one holding an empty string.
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
  // Replaces the properties nodeJson wrote with the byte form, while the rest of the node stays as
  // nodeJson made it.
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
  // The root is written by hand above because its variables need the byte form; its children go
  // through nodeText, indented by 4 to sit below it.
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

std::map<std::string, long> liveLeakDetectors() {
  std::map<std::string, long> live;
  for (const auto& [name, count] : LeakDetector::snapshot()) {
    // Negative counts are kept too, as the test is for anything but zero.
    if (count != 0) live.emplace(name, count);
  }
  return live;
}

RunReport::RunReport(ReportFormat format, std::FILE* out) : m_format(format), m_out(out) {
  // Creating the array up front makes a JSON document for a run without records show an empty list
  // instead of no list.
  if (m_format != ReportFormat::Text) m_document["records"] = Json::array();
}

bool RunReport::write(const std::string& text) const {
  // A short write or a failed flush both give false. Flushing each time puts a record in the
  // output before the next one is processed, which is what a resumed run relies on.
  return std::fwrite(text.data(), 1, text.size(), m_out) == text.size() && std::fflush(m_out) == 0;
}

bool RunReport::record(RecordReport&& report) {
  // Text and JSON Lines both write `report.text`, so for JSON Lines that text must already be the
  // record's line. The object is used for the single document alone.
  if (m_format != ReportFormat::Json) return write(report.text);
  m_document["records"].push_back(std::move(report.object));
  return true;
}

void RunReport::globals(const iNode& root) {
  if (m_format == ReportFormat::Text) {
    write("globals:\n" + globalsText(root));
    return;
  }
  // In JSON Lines the records are already out, so the array made by the constructor is dropped
  // before m_document becomes the closing object. This is why globals() has to come before
  // leaks().
  if (m_format == ReportFormat::JsonLines) m_document.erase("records");
  m_document["globals"] = globalsJson(root);
}

void RunReport::leaks(const std::map<std::string, long>& live, const RunSummary& summary,
                      const RunScope& scope) {
  if (m_format == ReportFormat::Text) {
    std::string text =
        scope.interrupted ? "interrupted: the records not reported were not processed\n" : "";
    text += std::string("leaks:") + (live.empty() ? " none" : "") + '\n';
    for (const auto& [name, count] : live)
      text += "  " + name + ": " + std::to_string(count) + '\n';
    write(text);
    return;
  }
  m_document["leaks"] = leaksObject(live);
  // The single document ends with the leaks; the tally and the scope go into the JSON Lines
  // closing object below.
  if (m_format == ReportFormat::Json) {
    write(formatJson(m_document));
    return;
  }
  // "summary" and "shard" are the keys by which resuming and merging recognise a closing object,
  // so renaming either breaks both.
  m_document["summary"] = Json{{"records", summary.records},
                               {"succeeded", summary.succeeded},
                               {"failed", summary.failed},
                               {"seconds", jsonNumber(summary.seconds)}};
  // An unknown list size and an absent index selection are written as null, not as 0 or "", so a
  // reader can tell them from stated values.
  m_document["shard"] = Json{{"part", scope.shard.part},
                             {"count", scope.shard.count},
                             {"listRecords", scope.listRecords ? Json(*scope.listRecords) : Json()},
                             {"indexes", scope.indexes.empty() ? Json() : Json(scope.indexes)}};
  m_document["interrupted"] = scope.interrupted;
  write(formatJsonLine(m_document));
}

}  // namespace trel::run
