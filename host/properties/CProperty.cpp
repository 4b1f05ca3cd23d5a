// One property of a collection, also seen as a component parameter.
#include "host/properties/CProperty.h"

#include <cstring>
#include <functional>
#include <new>
#include <utility>

namespace trel {

namespace {

std::size_t unitsWithTerminator(const unsigned short* text) {
  std::size_t units = 0;
  while (text[units] != 0) ++units;
  return units + 1;
}

// Gives -1 for null, which keeps an absent text apart from an empty one of length 0.
int textLength(const unsigned short* text) {
  return text == nullptr ? -1 : static_cast<int>(unitsWithTerminator(text) - 1);
}

}  // namespace

CProperty::CProperty(std::uint32_t inPlaceCapacity) noexcept : m_inPlaceCapacity(inPlaceCapacity) {}

CProperty* CProperty::allocate(const unsigned short* name, std::size_t valueBytes) {
  // The room is as large as the value, to the name's alignment: a chunk of the C allocator
  // holds a short text's property whole.
  const std::size_t capacity = (valueBytes + alignof(unsigned short) - 1) /
                               alignof(unsigned short) * alignof(unsigned short);
  const std::size_t nameBytes = sizeof(unsigned short) * unitsWithTerminator(name);
  void* block = Object::operator new(valueOffset() + capacity + nameBytes);
  auto* nameCopy =
      reinterpret_cast<unsigned short*>(static_cast<char*>(block) + valueOffset() + capacity);
  std::memcpy(nameCopy, name, nameBytes);
  return new (block) CProperty(static_cast<std::uint32_t>(capacity));
}

CProperty* CProperty::create(const unsigned short* name, const Value& value) {
  const std::size_t bytes = value.inPlaceSize();
  CProperty* property = allocate(name, bytes);
  // Size 0 means the value cannot live in the block. Such a property has capacity 0, so its later
  // values go to the heap as well.
  if (bytes != 0) {
    property->adopt(value.copyValueInto(property->inPlaceStorage()), true);
    return property;
  }
  try {
    property->adopt(value.copyValue(), false);
  } catch (...) {
    // No value has been adopted yet; dropValue accepts that, so the delete only frees the block.
    delete property;
    throw;
  }
  return property;
}

CProperty* CProperty::create(const unsigned short* name, const unsigned short* text) {
  const int length = textLength(text);
  CProperty* property = allocate(name, StringValue::inPlaceSizeFor(length));
  property->adopt(StringValue::makeInPlace(property->inPlaceStorage(), text, length), true);
  return property;
}

CProperty::~CProperty() {
  dropValue();
}

void CProperty::deleteInstance() {
  dropValue();
  if (m_roomTaken) {
    m_ended = true;
    return;
  }
  delete this;
}

void CProperty::takeBackInPlaceValue(Value& value) noexcept {
  // The value was made at the start of the block's room, after the property object.
  auto* property =
      reinterpret_cast<CProperty*>(static_cast<char*>(dynamic_cast<void*>(&value)) - valueOffset());
  value.~Value();
  property->m_roomTaken = false;
  if (property->m_ended) delete property;
}

void* CProperty::inPlaceStorage() noexcept {
  return reinterpret_cast<char*>(this) + valueOffset();
}

void CProperty::adopt(Value* value, bool inPlace) noexcept {
  value->addRef();
  m_value = value;
  m_valueInPlace = inPlace;
  if (inPlace) m_roomTaken = true;
}

// A value made in the block comes back through takeBackInPlaceValue when this was its last
// reference, at once; otherwise when its last holder lets it go.
void CProperty::dropValue() noexcept {
  if (m_value == nullptr) return;
  Value* dropped = std::exchange(m_value, nullptr);
  m_valueInPlace = false;
  dropped->release();
}

bool CProperty::roomFreeAfterDrop() const noexcept {
  return !m_roomTaken || (m_valueInPlace && m_value->getReferenceCount() == 1);
}

template <class InPlace, class OnHeap>
void CProperty::replaceValue(std::size_t bytes, bool mayReuse, InPlace&& inPlace, OnHeap&& onHeap) {
  if (bytes != 0 && bytes <= m_inPlaceCapacity && mayReuse && roomFreeAfterDrop()) {
    dropValue();
    adopt(inPlace(inPlaceStorage()), true);
    return;
  }
  Value* fresh = onHeap();
  dropValue();
  adopt(fresh, false);
}

void CProperty::setPropertyValue(const Value& value) {
  // Without this check the in-place path would destroy the value before copying from it.
  if (&value == m_value) return;
  replaceValue(
      value.inPlaceSize(), true, [&](void* storage) { return value.copyValueInto(storage); },
      [&] { return value.copyValue(); });
}

// The terminator's position counts as inside, since a pointer to it is a valid empty text.
// std::less_equal orders even unrelated pointers, which the built-in operator does not promise.
bool CProperty::valueHoldsText(const unsigned short* text) const {
  const auto* current = m_value->as<StringValue>();
  if (text == nullptr || current == nullptr || current->getChars() == nullptr) return false;
  const std::less_equal<const unsigned short*> notAfter;
  return notAfter(current->getChars(), text) &&
         notAfter(text, current->getChars() + current->getLength());
}

void CProperty::setPropertyText(const unsigned short* text) {
  const int length = textLength(text);
  // A text that lies in the current value must outlive the value it replaces.
  replaceValue(
      StringValue::inPlaceSizeFor(length), !valueHoldsText(text),
      [&](void* place) { return StringValue::makeInPlace(place, text, length); },
      [&] { return new StringValue(text); });
}

const unsigned short* CProperty::getPropertyName() const {
  return nameText();
}

const Value& CProperty::getPropertyValue() const {
  return *m_value;
}

// Gives one entry per line: "a\r\n\nb\n" yields "a", "" and "b". A final line break adds no empty
// entry, and an empty text adds none.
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

TREL_COUNTED_TAG_DEFINITION(CProperty, "trel.CProperty", "trel.CProperty", iProperty, iParameter)

}  // namespace trel
