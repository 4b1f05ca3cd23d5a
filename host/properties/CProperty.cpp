// One property of a collection, also seen as a component parameter.
#include "host/properties/CProperty.h"

namespace trel {

const ClassTagDecl CProperty::Tag("trel.CProperty");
LeakDetector CProperty::m_leakDetector("trel.CProperty", false);

CProperty::CProperty(const unsigned short* name, Value* value) : m_name(name), m_value(value) {}

CProperty::~CProperty() = default;

const ClassTag& CProperty::getClassTag() const {
  return Tag;
}

const unsigned short* CProperty::getPropertyName() const {
  return m_name.c_str();
}

const Value& CProperty::getPropertyValue() const {
  return *m_value;
}

void CProperty::setPropertyValue(Value* value) {
  m_value = value;
}

void CProperty::getValues(iContext*, const iPropertyCollection*, void*,
                          Array<BaseString<unsigned short>>& values) const {
  BaseString<unsigned short> text;
  m_value->getString(text);
  const int length = text.length();
  int start = 0;
  while (start < length) {
    int end = start;
    while (end < length && text[end] != '\n') ++end;
    const int lineEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
    values.append(BaseString<unsigned short>(text.c_str() + start, lineEnd - start));
    start = end + 1;
  }
}

const void* CProperty::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == CProperty::Tag) return static_cast<const CProperty*>(this);
  if (const void* found = iProperty::_SeekClassIdentity(tag)) return found;
  return iParameter::_SeekClassIdentity(tag);
}

void CProperty::AddToLeakDetector() {
  m_leakDetector.Add(this, "trel.CProperty");
}

void CProperty::RemoveFromLeakDetector() {
  m_leakDetector.Sub(this);
}

}  // namespace trel
