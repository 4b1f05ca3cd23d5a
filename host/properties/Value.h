// Host values: what node values and properties hold.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/core/Export.h"
#include "host/core/Object.h"

namespace trel {

class TREL_HOST_API Value : public CountedObject {
 public:
  static const ClassTagDecl Tag;

  /// Writes the value's text into `text`, replacing its content.
  virtual void getString(BaseString<unsigned short>& text) const = 0;
  /// The same; answers whether the value has a text form (the null value has none).
  virtual bool getStringIfAvailable(BaseString<unsigned short>& text) const;
  /// A new value equal to this one, not yet referenced.
  virtual Value* copyValue() const = 0;

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;
};

/// The value of a node or property that holds nothing.
class TREL_HOST_API NullValue : public Value {
 public:
  static const ClassTagDecl Tag;
  const ClassTag& getClassTag() const override;
  /// Writes the empty text.
  void getString(BaseString<unsigned short>& text) const override;
  /// Writes the empty text and answers false.
  bool getStringIfAvailable(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;
};

class TREL_HOST_API StringValue : public Value {
 public:
  static const ClassTagDecl Tag;
  explicit StringValue(const unsigned short* text);
  explicit StringValue(const BaseString<unsigned short>& text);
  const ClassTag& getClassTag() const override;
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  const BaseString<unsigned short>& getText() const { return m_text; }

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;

 private:
  BaseString<unsigned short> m_text;
};

/// A double; its text is a whole number without a fraction when it holds one ("512"), else the
/// shortest text that reads back to the same double.
class TREL_HOST_API DoubleValue : public Value {
 public:
  static const ClassTagDecl Tag;
  explicit DoubleValue(double value);
  const ClassTag& getClassTag() const override;
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  double getDouble() const { return m_value; }

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;

 private:
  double m_value;
};

class TREL_HOST_API IntegerValue : public Value {
 public:
  static const ClassTagDecl Tag;
  explicit IntegerValue(long long value);
  const ClassTag& getClassTag() const override;
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  long long getInteger() const { return m_value; }

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;

 private:
  long long m_value;
};

/// Text "true" or "false".
class TREL_HOST_API BooleanValue : public Value {
 public:
  static const ClassTagDecl Tag;
  explicit BooleanValue(bool value);
  const ClassTag& getClassTag() const override;
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  bool getBoolean() const { return m_value; }

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;

 private:
  bool m_value;
};

/// A list of integers; also the result of index-path queries. Text: the numbers joined by ",".
class TREL_HOST_API IntegerArrayValue : public Value {
 public:
  static const ClassTagDecl Tag;
  IntegerArrayValue();
  const ClassTag& getClassTag() const override;
  void getString(BaseString<unsigned short>& text) const override;
  Value* copyValue() const override;
  Array<int>& getIntegers() { return m_values; }
  const Array<int>& getIntegers() const { return m_values; }

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;

 private:
  Array<int> m_values;
};

}  // namespace trel
