// Host values: what node values and properties hold.
#pragma once

#include <cstddef>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/core/Export.h"
#include "host/core/Object.h"

namespace trel {

class TREL_HOST_API Value : public CountedObject {
  TREL_TAG_IDENTITY(Value, public)

  /// Writes the value's text into `text`, replacing its content.
  virtual void getString(BaseString<unsigned short>& text) const = 0;
  /// The same; answers whether the value has a text form (the null value has none).
  virtual bool getStringIfAvailable(BaseString<unsigned short>& text) const;
  /// A new value equal to this one, not yet referenced.
  virtual Value* copyValue() const = 0;

  /// Bytes that copyValueInto needs for a copy of this value; 0 when the value has no such copy.
  virtual std::size_t inPlaceSize() const;
  /// A copy made in `storage` (inPlaceSize() bytes, aligned for any object) of a property's own
  /// block, not yet referenced and never deleted: when its last reference goes, it goes back to
  /// the property, which may outlive it or be outlived by it. Null when inPlaceSize is 0.
  virtual Value* copyValueInto(void* storage) const;

 protected:
  Value() = default;
  /// A copy is a value of its own, wherever the source lives.
  Value(const Value&) : CountedObject() {}
  Value& operator=(const Value&) { return *this; }
};

/// The dynamic class of a value made in a property's block; it carries no data, so that a
/// value's own members start right after its count.
template <class V>
class InPropertyBlock;

/// The value of a node or property that holds nothing.
class TREL_HOST_API NullValue : public Value {
  TREL_OBJECT_TAG_IDENTITY(NullValue, public)
  /// Writes the empty text.
  void getString(BaseString<unsigned short>& text) const override;
  /// Writes the empty text and answers false.
  bool getStringIfAvailable(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  std::size_t inPlaceSize() const override;
  Value* copyValueInto(void* storage) const override;
};

/// A text, or the absent text. Its characters are its own, kept after the object when the
/// value was made in place.
class TREL_HOST_API StringValue : public Value {
  TREL_OBJECT_TAG_IDENTITY(StringValue, public)
  explicit StringValue(const unsigned short* text);
  explicit StringValue(const BaseString<unsigned short>& text);
  StringValue(const StringValue& other);
  StringValue& operator=(const StringValue&) = delete;
  ~StringValue() override;
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  std::size_t inPlaceSize() const override;
  Value* copyValueInto(void* storage) const override;
  /// The text without a copy: null when absent, else `getLength()` units and a terminator.
  const unsigned short* getChars() const { return m_chars; }
  int getLength() const { return m_length; }

  /// Bytes an in-place text value of `length` units needs (-1: the absent text).
  static std::size_t inPlaceSizeFor(int length);
  /// A text value made in `storage` of inPlaceSizeFor(length) bytes, as copyValueInto makes it.
  static StringValue* makeInPlace(void* storage, const unsigned short* text, int length);

 private:
  friend class InPropertyBlock<StringValue>;
  struct InPlace {};
  StringValue(InPlace, const unsigned short* text, int length, unsigned short* chars) noexcept;
  /// Copies `length` units of `text` into storage of its own.
  void copyChars(const unsigned short* text, int length);

  // The length first, right after the count: the object is 24 bytes instead of 32.
  int m_length = 0;
  /// Freed with the value, except in a property's block, whose class lets go of them first.
  unsigned short* m_chars = nullptr;
};

/// A double; its text is a whole number without a fraction when it holds one ("512"), else the
/// shortest text that reads back to the same double.
class TREL_HOST_API DoubleValue : public Value {
  TREL_OBJECT_TAG_IDENTITY(DoubleValue, public)
  explicit DoubleValue(double value);
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  std::size_t inPlaceSize() const override;
  Value* copyValueInto(void* storage) const override;
  double getDouble() const { return m_value; }

 private:
  double m_value;
};

class TREL_HOST_API IntegerValue : public Value {
  TREL_OBJECT_TAG_IDENTITY(IntegerValue, public)
  explicit IntegerValue(long long value);
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  std::size_t inPlaceSize() const override;
  Value* copyValueInto(void* storage) const override;
  long long getInteger() const { return m_value; }

 private:
  long long m_value;
};

/// Text "true" or "false".
class TREL_HOST_API BooleanValue : public Value {
  TREL_OBJECT_TAG_IDENTITY(BooleanValue, public)
  explicit BooleanValue(bool value);
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  std::size_t inPlaceSize() const override;
  Value* copyValueInto(void* storage) const override;
  bool getBoolean() const { return m_value; }

 private:
  bool m_value;
};

/// A list of integers; also the result of index-path queries. Text: the numbers joined by ",".
class TREL_HOST_API IntegerArrayValue : public Value {
  TREL_OBJECT_TAG_IDENTITY(IntegerArrayValue, public)
  IntegerArrayValue();
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  Array<int>& getIntegers() { return m_values; }
  const Array<int>& getIntegers() const { return m_values; }

 private:
  Array<int> m_values;
};

}  // namespace trel
