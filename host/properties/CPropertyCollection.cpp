// The host's property collection.
#include "host/properties/CPropertyCollection.h"

#include "containers/Ptr.h"
#include "host/nodes/iNode.h"
#include "host/properties/CProperty.h"

namespace trel {

// Keeps named values in an array in insertion order and finds them by a linear scan that compares
// names exactly. Access by name ends in indexOf: find turns its -1 into null, and require turns
// that null into an exception. Both setProperty overloads look the name up before they append, so
// a name occurs at most once and a replaced value keeps its position.
TREL_CLASS_STATICS(CPropertyCollection, "trel.CPropertyCollection")
TREL_INSTANTIABLE_IDENTITY(CPropertyCollection, "trel.CPropertyCollection")

namespace {

bool sameName(const unsigned short* a, const unsigned short* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of `a`, so this is true only when both
  // texts end together: "ab" against "abc" stops at 0 against 'c' and gives false.
  return *a == *b;
}

}  // namespace

CPropertyCollection::CPropertyCollection() = default;

CPropertyCollection::CPropertyCollection(const CPropertyCollection& other)
    : CountedObject(other), iPropertyCollection(other) {
  // Virtual calls made during construction stay in this class, so a derived override of
  // setProperty is not reached from here.
  copyProperties(other);
}

CPropertyCollection::~CPropertyCollection() = default;

unsigned int CPropertyCollection::getNumberOfProperties() const {
  return m_properties.getCount();
}

iProperty* CPropertyCollection::getPropertyAt(unsigned int index) {
  return m_properties.at(index);
}

const iProperty* CPropertyCollection::getPropertyAt(unsigned int index) const {
  return m_properties.at(index);
}

iProperty* CPropertyCollection::getProperty(const unsigned short* name) {
  return require(name);
}

const iProperty* CPropertyCollection::getProperty(const unsigned short* name) const {
  return require(name);
}

iProperty* CPropertyCollection::findProperty(const unsigned short* name) {
  return find(name);
}

const iProperty* CPropertyCollection::findProperty(const unsigned short* name) const {
  return find(name);
}

bool CPropertyCollection::hasProperty(const unsigned short* name) const {
  return indexOf(name) >= 0;
}

void CPropertyCollection::setProperty(const unsigned short* name, const unsigned short* text,
                                      bool) {
  // find answers null for a null name as well, so without this check the null would go on to
  // CProperty::create.
  if (name == nullptr) throw Exception("A property needs a name");
  // The property object stays and only its value changes: an iProperty pointer taken earlier still
  // works, but a Value reference taken from it may not.
  if (CProperty* existing = find(name)) return existing->setPropertyText(text);
  append(CProperty::create(name, text));
}

void CPropertyCollection::setProperty(const unsigned short* name, const Value& value, bool) {
  if (name == nullptr) throw Exception("A property needs a name");
  if (CProperty* existing = find(name)) return existing->setPropertyValue(value);
  append(CProperty::create(name, value));
}

void CPropertyCollection::append(CProperty* property) {
  // A property the slots cannot take goes with this reference.
  const Ptr<CProperty> made(property);
  m_properties.append(property);
}

void CPropertyCollection::removeProperty(const unsigned short* name) {
  const int index = indexOf(name);
  if (index >= 0) m_properties.removeAt(static_cast<unsigned int>(index));
}

void CPropertyCollection::removeAllProperties() {
  m_properties.clear();
}

void CPropertyCollection::copyProperties(const iPropertyCollection& source) {
  if (&source == this) return;
  const unsigned int count = source.getNumberOfProperties();
  for (unsigned int i = 0; i < count; ++i) {
    const iProperty* property = source.getPropertyAt(i);
    if (property == nullptr) throw Exception("Cannot dereference a NULL pointer");
    // Copying b=2, c=3 onto a=1, b=9 gives a=1, b=2, c=3. If a later step throws, the properties
    // already copied stay.
    setProperty(property->getPropertyName(), property->getPropertyValue(), false);
  }
}

int CPropertyCollection::indexOf(const unsigned short* name) const {
  if (name == nullptr) return -1;
  const unsigned int count = m_properties.getCount();
  for (unsigned int i = 0; i < count; ++i) {
    if (sameName(m_properties.get(i)->nameText(), name)) return static_cast<int>(i);
  }
  return -1;
}

CProperty* CPropertyCollection::find(const unsigned short* name) const {
  const int index = indexOf(name);
  return index < 0 ? nullptr : m_properties.get(static_cast<unsigned int>(index));
}

CProperty* CPropertyCollection::require(const unsigned short* name) const {
  CProperty* property = find(name);
  if (property == nullptr) throw Exception(u"Property '%ls' not found"_w, name);
  return property;
}

const void* CPropertyCollection::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == CPropertyCollection::Tag) return static_cast<const CPropertyCollection*>(this);
  // Without an owner this answers null and does not go on to the base class.
  if (tag == iNode::Tag) return static_cast<const iNode*>(m_owner);
  return iPropertyCollection::_SeekClassIdentity(tag);
}

}  // namespace trel
