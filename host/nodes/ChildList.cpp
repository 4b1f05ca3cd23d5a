// The ordered children of a node.
#include "host/nodes/ChildList.h"

#include <cstdint>
#include <new>
#include <utility>

#include "host/core/AllocBase.h"
#include "host/core/Exception.h"
#include "host/nodes/iNode.h"

namespace trel {

namespace {

/// A block's bytes fill the C allocator's chunk exactly with an even capacity.
constexpr unsigned int kFirstCapacity = 2;

}  // namespace

ChildList::ChildList(ChildList&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

ChildList& ChildList::operator=(ChildList&& other) noexcept {
  if (this != &other) {
    emptyAndRelease();
    m_block = std::exchange(other.m_block, nullptr);
  }
  return *this;
}

ChildList::~ChildList() {
  emptyAndRelease();
}

void ChildList::refuseIndex(unsigned int index) const {
  throw InvalidIndexException(static_cast<int>(index), static_cast<int>(getCount()) - 1);
}

// The new block is made before anything moves, so that a failure leaves the list as it was.
void ChildList::reallocate(unsigned int capacity) {
  const std::uint64_t bytes = sizeof(Block) + std::uint64_t{capacity} * sizeof(Ptr<iNode>);
  auto* block = static_cast<Block*>(AllocBase::_allocArray(1, bytes));
  if (block == nullptr) {
    throw MemoryException(static_cast<int>(capacity), static_cast<int>(sizeof(Ptr<iNode>)));
  }
  const unsigned int count = getCount();
  auto* moved = reinterpret_cast<Ptr<iNode>*>(block + 1);
  for (unsigned int i = 0; i < count; ++i) {
    new (moved + i) Ptr<iNode>(std::move(slots()[i]));
    slots()[i].~Ptr<iNode>();
  }
  AllocBase::_free(m_block);
  block->count = count;
  block->capacity = capacity;
  m_block = block;
}

void ChildList::append(Ptr<iNode> node) {
  const unsigned int count = getCount();
  if (m_block == nullptr || count == m_block->capacity) {
    reallocate(count == 0 ? kFirstCapacity : 2 * count);
  }
  new (slots() + count) Ptr<iNode>(std::move(node));
  ++m_block->count;
}

// The reference is taken out first and released last, once the list is whole again.
void ChildList::removeAt(unsigned int index) {
  const Ptr<iNode> removed = std::move(at(index));
  Ptr<iNode>* children = slots();
  const unsigned int last = m_block->count - 1;
  for (unsigned int i = index; i < last; ++i) children[i] = std::move(children[i + 1]);
  children[last].~Ptr<iNode>();
  --m_block->count;
}

void ChildList::emptyAndRelease() noexcept {
  Block* block = std::exchange(m_block, nullptr);
  if (block == nullptr) return;
  auto* children = reinterpret_cast<Ptr<iNode>*>(block + 1);
  for (unsigned int i = 0; i < block->count; ++i) children[i].~Ptr<iNode>();
  AllocBase::_free(block);
}

}  // namespace trel
