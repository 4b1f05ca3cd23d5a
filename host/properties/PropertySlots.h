// The ordered property references of a collection. The first lives in the collection object
// itself and more in one block of the host allocator, so that a node with one property needs no
// array of its own.
#pragma once

#include "host/core/Export.h"

namespace trel {

class CProperty;

/// Counted references to properties, in order. A failed growth leaves the slots as they were,
/// and a property is released only once the slots no longer refer to it, so that whatever its
/// release sets off finds them whole.
class TREL_HOST_API PropertySlots {
 public:
  PropertySlots() noexcept {}
  PropertySlots(const PropertySlots&) = delete;
  PropertySlots& operator=(const PropertySlots&) = delete;
  ~PropertySlots();

  unsigned int getCount() const noexcept { return m_count; }
  CProperty* const* getData() const noexcept { return isInline() ? &m_one : m_many; }
  /// An index at or beyond the count raises InvalidIndexException.
  CProperty* at(unsigned int index) const;
  /// Takes a reference to `property`; when no room can be made it raises MemoryException and
  /// takes none.
  void append(CProperty* property);
  /// An index at or beyond the count raises InvalidIndexException.
  void removeAt(unsigned int index);
  /// Releases every property, the last first; a block of slots stays for reuse.
  void clear() noexcept;

 private:
  bool isInline() const noexcept { return m_capacity == 1; }
  CProperty** data() noexcept { return isInline() ? &m_one : m_many; }
  void growForOneMore();

  union {
    CProperty* m_one = nullptr;
    CProperty** m_many;
  };
  unsigned int m_count = 0;
  unsigned int m_capacity = 1;
};

}  // namespace trel
