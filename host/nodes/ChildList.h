// The ordered children of a node, behind one pointer: a node without children has no block, and
// a block holds its count and capacity before the counted references.
#pragma once

#include "containers/Ptr.h"
#include "host/core/Export.h"

namespace trel {

class iNode;

/// Counted references to child nodes, in order. A failed growth leaves the list as it was.
class TREL_HOST_API ChildList {
 public:
  ChildList() noexcept = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;
  ChildList(ChildList&& other) noexcept;
  ChildList& operator=(ChildList&& other) noexcept;
  ~ChildList();

  unsigned int getCount() const noexcept { return m_block != nullptr ? m_block->count : 0; }
  bool isEmpty() const noexcept { return getCount() == 0; }
  /// An index at or beyond the count raises InvalidIndexException.
  Ptr<iNode>& at(unsigned int index) {
    if (index >= getCount()) refuseIndex(index);
    return slots()[index];
  }
  const Ptr<iNode>& at(unsigned int index) const { return const_cast<ChildList*>(this)->at(index); }
  void append(Ptr<iNode> node);
  /// Moves the later children down, then releases the reference removed.
  void removeAt(unsigned int index);
  /// Releases every child and frees the block.
  void emptyAndRelease() noexcept;

  Ptr<iNode>* begin() noexcept { return slots(); }
  Ptr<iNode>* end() noexcept { return slots() + getCount(); }
  const Ptr<iNode>* begin() const noexcept { return slots(); }
  const Ptr<iNode>* end() const noexcept { return slots() + getCount(); }

 private:
  struct Block {
    unsigned int count;
    unsigned int capacity;
  };

  Ptr<iNode>* slots() const noexcept {
    return m_block != nullptr ? reinterpret_cast<Ptr<iNode>*>(m_block + 1) : nullptr;
  }
  [[noreturn]] void refuseIndex(unsigned int index) const;
  /// Moves the children to a block with room for `capacity`.
  void reallocate(unsigned int capacity);

  Block* m_block = nullptr;
};

}  // namespace trel
