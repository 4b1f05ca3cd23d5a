// The ordered property references of a collection, in one word of the collection object: the
// only property itself, or a block of the host allocator with the count and room for more. A
// node with one property thus needs no array of its own.
#pragma once

#include <cstdint>

#include "host/core/Export.h"

namespace trel {

class CProperty;

/// Counted references to properties, in order. A failed growth leaves the slots as they were,
/// and a property is released only once the slots no longer refer to it, so that whatever its
/// release sets off finds them whole.
class TREL_HOST_API PropertySlots {
 public:
  PropertySlots() noexcept = default;
  PropertySlots(const PropertySlots&) = delete;
  PropertySlots& operator=(const PropertySlots&) = delete;
  ~PropertySlots();

  unsigned int getCount() const noexcept {
    return hasBlock() ? block()->count : static_cast<unsigned int>(m_word != 0);
  }
  /// The property at an index below the count.
  CProperty* get(unsigned int index) const noexcept {
    return hasBlock() ? slotsOf(block())[index] : reinterpret_cast<CProperty*>(m_word);
  }
  /// An index at or beyond the count raises InvalidIndexException.
  CProperty* at(unsigned int index) const;
  /// Takes a reference to `property`; when no room can be made it raises MemoryException and
  /// takes none.
  void append(CProperty* property);
  /// An index at or beyond the count raises InvalidIndexException.
  void removeAt(unsigned int index);
  /// Releases every property, the last first; a block stays for reuse.
  void clear() noexcept;

 private:
  struct Block {
    unsigned int count;
    unsigned int capacity;
  };
  /// Set in the word when it holds a block: properties and blocks are aligned to more than 1.
  static constexpr std::uintptr_t kBlockTag = 1;

  bool hasBlock() const noexcept { return (m_word & kBlockTag) != 0; }
  Block* block() const noexcept { return reinterpret_cast<Block*>(m_word & ~kBlockTag); }
  static CProperty** slotsOf(Block* block) noexcept {
    return reinterpret_cast<CProperty**>(block + 1);
  }
  /// A block with room for `capacity` properties holding the current ones.
  Block* grownBlock(unsigned int capacity) const;

  /// Zero for none, a property for exactly one kept without a block, or a block with kBlockTag.
  std::uintptr_t m_word = 0;
};

}  // namespace trel
