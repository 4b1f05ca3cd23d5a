// Driving a component through its lifecycle, as the host does.
#include "run/Pipeline.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "component/AbstractImagingComponent.h"
#include "containers/BaseString.h"
#include "globals/GlobalImageStore.h"
#include "host/classes/Class.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "image/BaseImage.h"
#include "run/InputError.h"
#include "run/RecordFiles.h"

namespace trel::run {

namespace {

Ptr<iComponent> createComponent(const std::string& className) {
  const BaseString<unsigned short> name(fromUtf8(className).data());
  const Ptr<Object> object(trel::newInstance(name));
  if (!object) throw InputError("no class is registered as \"" + className + "\"");
  iComponent* component = object->as<iComponent>();
  if (component == nullptr) throw InputError("\"" + className + "\" is not a component");
  return Ptr<iComponent>(component);
}

}  // namespace

std::string thrownValueText() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "the component threw something that is no exception";
  int status = 0;
  char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
  const std::string name = status == 0 && demangled != nullptr ? demangled : type->name();
  std::free(demangled);
  return "the component threw a value of type " + name + ", which is no exception";
}

Pipeline::Pipeline(const std::vector<Assignment>& globals,
                   const std::vector<Assignment>& parameters)
    : m_globals(new RunGlobals()), m_parameters(new CPropertyCollection()) {
  for (const auto& [name, value] : globals) {
    m_globals->setGlobalVariable(unitsOf(name).c_str(), unitsOf(value).c_str());
  }
  for (const auto& [name, value] : parameters) {
    m_parameters->setProperty(fromUtf8(name).data(), fromUtf8(value).data(), false);
  }
  m_context = new RunContext(m_parameters.get(), m_globals.get());
}

Pipeline::~Pipeline() = default;

void Pipeline::addGlobalImage(const std::string& path) {
  const Ptr<iNode> node = readImageNode(path);
  imaging::moveImageToGlobals(node->as<BaseImage>(), m_context.get(), false);
}

void Pipeline::copyGlobalsFrom(const Pipeline& other) {
  globalsRoot()->assignFromNode(other.globalsRoot(), true);
}

void Pipeline::initialize(const std::string& componentClass) {
  m_component = createComponent(componentClass);
  try {
    m_component->onInitialize(m_context.get());
  } catch (...) {
    if (const auto* imaging = m_component->as<AbstractImagingComponent>()) {
      m_initialisationFailure = imaging->getInitialisationFailure();
    }
    // A component that did not initialise still gets to free what it made on the way.
    try {
      m_component->onFinalize(m_context.get());
    } catch (...) {
    }
    m_component = nullptr;
    throw;
  }
}

const InitialisationFailure* Pipeline::initialisationFailure() const {
  return m_initialisationFailure ? &*m_initialisationFailure : nullptr;
}

void Pipeline::processRecord(DataRecord& record) {
  m_component->onProcess(m_context.get(), &record);
}

void Pipeline::finalize() {
  if (!m_component) return;
  const Ptr<iComponent> component = std::move(m_component);
  component->onFinalize(m_context.get());
}

}  // namespace trel::run
