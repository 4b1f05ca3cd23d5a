// Values made in a property's own block: when the last reference goes, such a value goes back to
// its property instead of being deleted.
#pragma once

#include <utility>

#include "host/properties/CProperty.h"
#include "host/properties/Value.h"

namespace trel {

template <class V>
class InPropertyBlock final : public V {
 public:
  template <class... Args>
  explicit InPropertyBlock(Args&&... args) : V(std::forward<Args>(args)...) {
    static_assert(sizeof(InPropertyBlock) == sizeof(V), "the room is sized for the value's class");
  }

  void FinalRelease() override {
    this->RemoveFromLeakDetector();
    CProperty::takeBackInPlaceValue(*this);
  }
};

/// A text whose characters follow it in the block: they are the block's, not the value's.
template <>
class InPropertyBlock<StringValue> final : public StringValue {
 public:
  InPropertyBlock(const unsigned short* text, int length, unsigned short* chars) noexcept
      : StringValue(InPlace{}, text, length, chars) {
    static_assert(sizeof(InPropertyBlock) == sizeof(StringValue), "the characters follow it");
  }
  ~InPropertyBlock() override { m_chars = nullptr; }

  void FinalRelease() override {
    RemoveFromLeakDetector();
    CProperty::takeBackInPlaceValue(*this);
  }
};

}  // namespace trel
