// One property of a collection: a name and the collection's own copy of a value. It also serves
// as a component parameter, whose values are the lines of its text. A property is one block of
// host storage: the object, room for its value where the value has an in-place form, and its
// name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/core/Export.h"
#include "host/core/LeakDetector.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"

namespace trel {

class TREL_HOST_API CProperty final : public iProperty, public iParameter {
  TREL_COUNTED_TAG_IDENTITY(CProperty, public)

  /// A new property, not yet referenced, holding a copy of `value`.
  static CProperty* create(const unsigned short* name, const Value& value);
  /// A new property, not yet referenced, holding a text value of `text`.
  static CProperty* create(const unsigned short* name, const unsigned short* text);

  CProperty(const CProperty&) = delete;
  CProperty& operator=(const CProperty&) = delete;
  ~CProperty() override;
  /// Its block stays while a value made in it is held elsewhere, and goes with that value.
  void deleteInstance() override;

  const unsigned short* getPropertyName() const override;
  /// The same name without a virtual call, for the collection's lookups. It follows the room
  /// for the value, so that the property object carries no pointer to it.
  const unsigned short* nameText() const {
    return reinterpret_cast<const unsigned short*>(reinterpret_cast<const char*>(this) +
                                                   valueOffset() + m_inPlaceCapacity);
  }
  const Value& getPropertyValue() const override;
  /// Replaces the value by a copy of `value` (which may be this property's own value).
  void setPropertyValue(const Value& value);
  /// Replaces the value by a text value of `text` (which may be this property's own text).
  void setPropertyText(const unsigned short* text);

  /// One value per line of the text: lines end at "\n" or "\r\n", a final line break starts no
  /// further value, and an empty text (or the null value) gives none.
  void getValues(iContext* context, const iPropertyCollection* parameters, void* reserved,
                 Array<BaseString<unsigned short>>& values) const override;

 private:
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);
  static constexpr std::size_t roundUp(std::size_t bytes) {
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
  }
  /// Where the room for an in-place value starts in a property's block.
  static constexpr std::size_t valueOffset() { return roundUp(sizeof(CProperty)); }

  explicit CProperty(std::uint32_t inPlaceCapacity) noexcept;
  /// A property in one block with room for an in-place value of `valueBytes`.
  static CProperty* allocate(const unsigned short* name, std::size_t valueBytes);

  template <class V>
  friend class InPropertyBlock;
  /// Ends a value made in a property's block once its last reference went; the block goes too
  /// when its property has ended meanwhile.
  static void takeBackInPlaceValue(Value& value) noexcept;

  void* inPlaceStorage() noexcept;
  /// Takes `value` (new, unreferenced) as the value; `inPlace` when it lives in this block.
  void adopt(Value* value, bool inPlace) noexcept;
  /// Gives up the property's reference to its value: a value made in the block and held
  /// elsewhere keeps the block's room until its holders let it go.
  void dropValue() noexcept;
  /// True when the room in the block is free, or will be once the value is dropped.
  bool roomFreeAfterDrop() const noexcept;
  /// True when `text` points into the characters of the current value.
  bool valueHoldsText(const unsigned short* text) const;
  /// Makes the new value with `inPlace` in the block when `bytes` fit and `mayReuse`, else
  /// with `onHeap`; the old value is dropped only once the new one exists.
  template <class InPlace, class OnHeap>
  void replaceValue(std::size_t bytes, bool mayReuse, InPlace&& inPlace, OnHeap&& onHeap);

  Value* m_value = nullptr;
  /// Bytes of the room in the block; the block's size is below 4 GB.
  std::uint32_t m_inPlaceCapacity;
  /// The current value lives in the block.
  bool m_valueInPlace = false;
  /// A value lives in the block: the current one, or one that holders keep alive.
  bool m_roomTaken = false;
  /// The property's last reference went while a held value kept its block.
  bool m_ended = false;
};

}  // namespace trel
