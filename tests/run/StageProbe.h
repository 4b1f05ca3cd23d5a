// A component for the pipeline tests, registered as "Test.Run.StageProbe": it logs each
// lifecycle call with its "Name", appends that name to the property "Trail" of the record's
// root and of the globals, tells the record "Outcome" (a number, or "none" for no outcome), and
// raises in the call that "Raise" names ("initialize", "process" or "finalize"). "Only For" limits
// the outcome and the raise in "process" to records whose root has that name.
#pragma once

#include <string>
#include <vector>

#include "host/classes/ClassIdentity.h"
#include "host/classes/ComponentObject.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "host/nodes/iNode.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"
#include "host/run/iContext.h"

namespace trel::test {

class StageProbe : public ComponentObject {
  TREL_INLINE_INSTANTIABLE_IDENTITY(StageProbe, "Test.Run.StageProbe", "StageProbe", public,
                                    ComponentObject)

  StageProbe() = default;
  StageProbe(const StageProbe&) = default;

  /// Every probe's calls, in the order they came: "initialize A", "process A", ...
  static std::vector<std::string>& log() {
    static std::vector<std::string> calls;
    return calls;
  }

  ComponentState onInitialize(iContext* context) override {
    m_name = parameter(context, "Name");
    call("initialize", context);
    return COMPONENT_STATE_OK;
  }

  ComponentState onProcess(iContext* context, iDataRecord* record) override {
    iNode* root = record->getRootNode();
    const bool chosen = parameter(context, "Only For").empty() ||
                        toUtf8(root->getName()) == parameter(context, "Only For");
    appendTrail(root->getProperties());
    appendTrail(context->getOwner()->getGlobals(0)->getProperties());
    if (chosen) {
      call("process", context);
    } else {
      log().push_back("process " + m_name);
    }
    const std::string outcome = parameter(context, "Outcome");
    if (!chosen || outcome.empty()) {
      record->setOutcome(1);
    } else if (outcome != "none") {
      record->setOutcome(std::stoi(outcome));
    }
    return COMPONENT_STATE_OK;
  }

  void onFinalize(iContext* context) override { call("finalize", context); }

 private:
  static std::string parameter(iContext* context, const char* name) {
    const iProperty* property = context->getParameters()->findProperty(fromUtf8(name).data());
    if (property == nullptr) return "";
    BaseString<unsigned short> text;
    property->getPropertyValue().getString(text);
    return toUtf8(text.c_str());
  }

  void call(const std::string& what, iContext* context) {
    log().push_back(what + " " + m_name);
    if (parameter(context, "Raise") == what) {
      throw Exception("%hs refused to %hs", m_name.c_str(), what.c_str());
    }
  }

  void appendTrail(iPropertyCollection* properties) {
    const unsigned short* name = u"Trail"_w;
    std::string trail;
    if (const iProperty* property = properties->findProperty(name)) {
      BaseString<unsigned short> text;
      property->getPropertyValue().getString(text);
      trail = toUtf8(text.c_str());
    }
    properties->setProperty(name, fromUtf8(trail + m_name).data(), false);
  }

  std::string m_name;
};

}  // namespace trel::test
