// A plug-in for the process-level tests of trel-run: "Test.RecordComponent" gives every record
// the outcome its parameter "Outcome" names ("1", "2", or "none" for no outcome), and with
// "Crash On Record" set to N it aborts the process on the N-th record it is given, the way a
// faulty plug-in takes its host down.
#include <cstdlib>

#include <trel/host/classes/ClassIdentity.h>
#include <trel/host/classes/ComponentObject.h>
#include <trel/host/properties/iProperty.h>
#include <trel/host/run/iContext.h>
#include <trel/plugin.h>

using namespace trel::literals;

namespace {

/// The text of a component parameter, or `fallback` when it is not set.
std::string parameter(trel::iContext* context, const unsigned short* name, const char* fallback) {
  const trel::iProperty* property = context->getParameters()->findProperty(name);
  if (property == nullptr) return fallback;
  trel::BaseString<unsigned short> text;
  property->getPropertyValue().getString(text);
  return trel::toUtf8(text.c_str());
}

class RecordComponent : public trel::ComponentObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(RecordComponent, public)

  RecordComponent() = default;
  RecordComponent(const RecordComponent&) = default;

  trel::ComponentState onInitialize(trel::iContext* context) override {
    m_outcome = parameter(context, u"Outcome"_w, "1");
    m_crashOn = std::atoi(parameter(context, u"Crash On Record"_w, "0").c_str());
    return trel::COMPONENT_STATE_OK;
  }

  trel::ComponentState onProcess(trel::iContext*, trel::iDataRecord* record) override {
    if (++m_records == m_crashOn) std::abort();
    if (m_outcome != "none") record->setOutcome(std::atoi(m_outcome.c_str()));
    return trel::COMPONENT_STATE_OK;
  }

  void onFinalize(trel::iContext*) override {}

 private:
  std::string m_outcome;
  int m_crashOn = 0;
  int m_records = 0;
};

TREL_INSTANTIABLE_IDENTITY(RecordComponent, "RecordComponent")
TREL_SEEK_IDENTITY(RecordComponent, trel::ComponentObject)

}  // namespace

TREL_CLASS_STATICS(RecordComponent, "Test.RecordComponent")

TREL_PLUGIN_ENTRY_POINTS(RecordComponent);
