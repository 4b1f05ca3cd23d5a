// Host values and their texts.
#include "host/properties/Value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

#include "host/classes/ClassIdentity.h"
#include "host/core/WideText.h"
#include "host/properties/CProperty.h"
#include "host/properties/internal/InPropertyBlock.h"

namespace trel {

namespace {

// Widens the ASCII characters of a number's text onto the end of `text`.
void appendAscii(BaseString<unsigned short>& text, std::string_view ascii) {
  // The step through unsigned char keeps a negative char from being sign-extended into the upper
  // byte.
  for (char c : ascii) text.append(static_cast<unsigned short>(static_cast<unsigned char>(c)));
}

void appendInteger(BaseString<unsigned short>& text, long long value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
  // out of room and its error code needs no check.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  appendAscii(text, std::string_view(digits, result.ptr));
}

// A whole number is written in plain digits; any other finite value in the shortest form that
// reads back to the same double. Fixed notation of a double needs at most 310 characters.
void appendDouble(BaseString<unsigned short>& text, double value) {
  if (std::isnan(value)) return appendAscii(text, "nan");
  if (std::isinf(value)) return appendAscii(text, value < 0 ? "-inf" : "inf");
  if (value == 0) value = 0;  // -0.0 has no sign in its text
  char digits[320];
  const bool whole = std::trunc(value) == value;
  // Without the fixed format a large whole number could come out with an exponent: 1e22 would give
  // "1e+22" instead of a 1 and 22 zeros.
  const auto result =
      whole ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed)
            : std::to_chars(digits, digits + sizeof digits, value);
  appendAscii(text, std::string_view(digits, result.ptr));
}

// Starts `text` over as an empty, present text.
void startText(BaseString<unsigned short>& text) {
  text.assign(u""_w);
}

}  // namespace

// Of the values here only NullValue overrides this, so a StringValue with the absent text also
// answers true, with `text` released.
bool Value::getStringIfAvailable(BaseString<unsigned short>& text) const {
  getString(text);
  return true;
}

// This default and the null from copyValueInto belong together: a type overrides both or neither.
// IntegerArrayValue keeps both defaults, so it is copied only through copyValue.
std::size_t Value::inPlaceSize() const {
  return 0;
}

Value* Value::copyValueInto(void*) const {
  return nullptr;
}

TREL_TAG_DEFINITION(Value, "trel.Value", CountedObject)

void NullValue::getString(BaseString<unsigned short>& text) const {
  startText(text);
}

bool NullValue::getStringIfAvailable(BaseString<unsigned short>& text) const {
  startText(text);
  return false;
}

Value* NullValue::copyValue() const {
  return new NullValue(*this);
}

std::size_t NullValue::inPlaceSize() const {
  return sizeof(NullValue);
}

Value* NullValue::copyValueInto(void* storage) const {
  return ::new (storage) InPropertyBlock<NullValue>(*this);
}

TREL_OBJECT_TAG_DEFINITION(NullValue, "trel.NullValue", Value)

namespace {

// Counts units up to the terminator, without it; `text` must not be null.
int textLength(const unsigned short* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

/// Where the characters of an in-place text value start: right after it.
constexpr std::size_t kInPlaceCharsOffset = sizeof(InPropertyBlock<StringValue>);
static_assert(kInPlaceCharsOffset % alignof(unsigned short) == 0);

}  // namespace

StringValue::StringValue(const unsigned short* text) {
  // A null pointer leaves the members at their initial values, which is the absent text; "" is
  // copied and gives a present text of length 0.
  if (text != nullptr) copyChars(text, textLength(text));
}

StringValue::StringValue(const BaseString<unsigned short>& text) {
  if (text.isPresent()) copyChars(text.c_str(), text.length());
}

// The copy gets characters of its own even when `other` was made in place, because those end with
// the storage around it. The ownership flag is not taken over from `other`; copyChars sets it.
StringValue::StringValue(const StringValue& other) : Value(other) {
  if (other.m_chars != nullptr) copyChars(other.m_chars, other.m_length);
}

// Leaves m_ownsChars false, since `chars` is part of the caller's storage. For a null `text` the
// length is ignored and the value is the absent text.
StringValue::StringValue(InPlace, const unsigned short* text, int length,
                         unsigned short* chars) noexcept {
  if (text == nullptr) return;
  std::memcpy(chars, text, sizeof(unsigned short) * static_cast<std::size_t>(length));
  chars[length] = 0;
  m_chars = chars;
  m_length = length;
}

StringValue::~StringValue() {
  AllocBase::_free(m_chars);
}

void StringValue::copyChars(const unsigned short* text, int length) {
  const auto units = static_cast<std::uint64_t>(length) + 1;
  auto* chars = static_cast<unsigned short*>(AllocBase::_allocArray(units, sizeof(unsigned short)));
  if (chars == nullptr) throw MemoryException(static_cast<int>(units), sizeof(unsigned short));
  std::memcpy(chars, text, sizeof(unsigned short) * static_cast<std::size_t>(length));
  chars[length] = 0;
  m_chars = chars;
  m_length = length;
}

std::size_t StringValue::inPlaceSizeFor(int length) {
  // The absent text (-1) needs no units, while an empty text still needs one for its terminator. A
  // length of 3 needs 4 units after the offset.
  const std::size_t units = length < 0 ? 0 : static_cast<std::size_t>(length) + 1;
  return kInPlaceCharsOffset + sizeof(unsigned short) * units;
}

StringValue* StringValue::makeInPlace(void* storage, const unsigned short* text, int length) {
  auto* chars =
      reinterpret_cast<unsigned short*>(static_cast<char*>(storage) + kInPlaceCharsOffset);
  return ::new (storage) InPropertyBlock<StringValue>(text, length, chars);
}

void StringValue::getString(BaseString<unsigned short>& text) const {
  // Passes absence on instead of writing "", so the caller can still tell an absent text from an
  // empty one.
  if (m_chars == nullptr) return text.release();
  text.assign(m_chars, m_length);
}

Value* StringValue::copyValue() const {
  return new StringValue(*this);
}

std::size_t StringValue::inPlaceSize() const {
  // m_length is 0 for both the absent and the empty text, so the pointer decides which size is
  // asked for.
  return inPlaceSizeFor(m_chars == nullptr ? -1 : m_length);
}

Value* StringValue::copyValueInto(void* storage) const {
  return makeInPlace(storage, m_chars, m_length);
}

TREL_OBJECT_TAG_DEFINITION(StringValue, "trel.StringValue", Value)

DoubleValue::DoubleValue(double value) : m_value(value) {}

void DoubleValue::getString(BaseString<unsigned short>& text) const {
  // The append helpers only add at the end, so earlier content of `text` has to go first.
  startText(text);
  appendDouble(text, m_value);
}

Value* DoubleValue::copyValue() const {
  return new DoubleValue(*this);
}

std::size_t DoubleValue::inPlaceSize() const {
  return sizeof(DoubleValue);
}

Value* DoubleValue::copyValueInto(void* storage) const {
  return ::new (storage) InPropertyBlock<DoubleValue>(*this);
}

TREL_OBJECT_TAG_DEFINITION(DoubleValue, "trel.DoubleValue", Value)

IntegerValue::IntegerValue(long long value) : m_value(value) {}

void IntegerValue::getString(BaseString<unsigned short>& text) const {
  startText(text);
  appendInteger(text, m_value);
}

Value* IntegerValue::copyValue() const {
  return new IntegerValue(*this);
}

std::size_t IntegerValue::inPlaceSize() const {
  return sizeof(IntegerValue);
}

Value* IntegerValue::copyValueInto(void* storage) const {
  return ::new (storage) InPropertyBlock<IntegerValue>(*this);
}

TREL_OBJECT_TAG_DEFINITION(IntegerValue, "trel.IntegerValue", Value)

BooleanValue::BooleanValue(bool value) : m_value(value) {}

void BooleanValue::getString(BaseString<unsigned short>& text) const {
  text.assign(m_value ? u"true"_w : u"false"_w);
}

Value* BooleanValue::copyValue() const {
  return new BooleanValue(*this);
}

std::size_t BooleanValue::inPlaceSize() const {
  return sizeof(BooleanValue);
}

Value* BooleanValue::copyValueInto(void* storage) const {
  return ::new (storage) InPropertyBlock<BooleanValue>(*this);
}

TREL_OBJECT_TAG_DEFINITION(BooleanValue, "trel.BooleanValue", Value)

IntegerArrayValue::IntegerArrayValue() = default;

void IntegerArrayValue::getString(BaseString<unsigned short>& text) const {
  startText(text);
  for (unsigned int i = 0; i < m_values.getCount(); ++i) {
    // The separator comes before every number but the first: 4, 0, 7 gives "4,0,7", and an empty
    // list gives the empty text.
    if (i > 0) text.append(static_cast<unsigned short>(','));
    appendInteger(text, m_values[i]);
  }
}

Value* IntegerArrayValue::copyValue() const {
  return new IntegerArrayValue(*this);
}

TREL_OBJECT_TAG_DEFINITION(IntegerArrayValue, "trel.IntegerArrayValue", Value)

}  // namespace trel
