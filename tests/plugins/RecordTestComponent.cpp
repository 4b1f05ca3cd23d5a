// A plug-in for the process-level tests of trel-run: "Test.RecordComponent" gives every record
// the outcome its parameter "Outcome" names ("1", "2", or "none" for no outcome), and with
// "Crash On Record" set to N it aborts the process on the N-th record it is given, the way a
// faulty plug-in takes its host down. "Misbehave On Record" N picks the record for the
// "Misbehaviour": "abort", "segfault", "throw int", "exit 0", "loop forever", or "wait for FILE"
// (the record says so on standard error, and goes on once FILE exists).
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
    m_misbehaveOn = std::atoi(parameter(context, u"Misbehave On Record"_w, "0").c_str());
    m_misbehaviour = parameter(context, u"Misbehaviour"_w, "");
    return trel::COMPONENT_STATE_OK;
  }

  trel::ComponentState onProcess(trel::iContext*, trel::iDataRecord* record) override {
    if (++m_records == m_crashOn) std::abort();
    if (m_records == m_misbehaveOn) misbehave();
    if (m_outcome != "none") record->setOutcome(std::atoi(m_outcome.c_str()));
    return trel::COMPONENT_STATE_OK;
  }

  void onFinalize(trel::iContext*) override {}

 private:
  void misbehave() const {
    const std::string waitFor = "wait for ";
    if (m_misbehaviour == "abort") std::abort();
    if (m_misbehaviour == "segfault") {
      // Past any handler a sanitizer installed, so that the process ends by the signal.
      std::signal(SIGSEGV, SIG_DFL);
      std::raise(SIGSEGV);
    }
    if (m_misbehaviour == "throw int") throw 3;
    if (m_misbehaviour == "exit 0") std::exit(0);
    while (m_misbehaviour == "loop forever") std::this_thread::sleep_for(std::chrono::hours(1));
    if (m_misbehaviour.rfind(waitFor, 0) == 0) {
      const std::string file = m_misbehaviour.substr(waitFor.size());
      std::fprintf(stderr, "Test.RecordComponent: waiting for %s\n", file.c_str());
      struct stat status {};
      while (::stat(file.c_str(), &status) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }

  std::string m_outcome;
  int m_crashOn = 0;
  int m_misbehaveOn = 0;
  std::string m_misbehaviour;
  int m_records = 0;
};

TREL_INSTANTIABLE_IDENTITY(RecordComponent, "RecordComponent")
TREL_SEEK_IDENTITY(RecordComponent, trel::ComponentObject)

}  // namespace

TREL_CLASS_STATICS(RecordComponent, "Test.RecordComponent")

TREL_PLUGIN_ENTRY_POINTS(RecordComponent);
