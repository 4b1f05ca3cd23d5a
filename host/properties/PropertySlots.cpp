// The ordered property references of a collection.
#include "host/properties/PropertySlots.h"

#include <algorithm>
#include <utility>

#include "host/core/AllocBase.h"
#include "host/core/Exception.h"
#include "host/properties/CProperty.h"

namespace trel {

namespace {

/// Slots of the first block: a node's usual annotations fit without a second growth.
constexpr unsigned int kFirstBlock = 8;

static_assert(alignof(CProperty) > 1, "the block tag needs the low bit of a property's address");

}  // namespace

PropertySlots::~PropertySlots() {
  clear();
  if (hasBlock()) AllocBase::_free(block());
}

CProperty* PropertySlots::at(unsigned int index) const {
  const unsigned int count = getCount();
  if (index >= count) {
    throw InvalidIndexException(static_cast<int>(index), static_cast<int>(count) - 1);
  }
  return get(index);
}

PropertySlots::Block* PropertySlots::grownBlock(unsigned int capacity) const {
  const std::uint64_t bytes = sizeof(Block) + std::uint64_t{capacity} * sizeof(CProperty*);
  auto* grown = static_cast<Block*>(AllocBase::_allocArray(1, bytes));
  if (grown == nullptr) {
    throw MemoryException(static_cast<int>(capacity), static_cast<int>(sizeof(CProperty*)));
  }
  const unsigned int count = getCount();
  for (unsigned int i = 0; i < count; ++i) slotsOf(grown)[i] = get(i);
  grown->count = count;
  grown->capacity = capacity;
  return grown;
}

// The new block is filled before the old one goes, so that a failure changes nothing.
void PropertySlots::append(CProperty* property) {
  if (m_word == 0) {
    property->addRef();
    m_word = reinterpret_cast<std::uintptr_t>(property);
    return;
  }
  if (!hasBlock() || block()->count == block()->capacity) {
    Block* grown = grownBlock(hasBlock() ? 2 * block()->capacity : kFirstBlock);
    if (hasBlock()) AllocBase::_free(block());
    m_word = reinterpret_cast<std::uintptr_t>(grown) | kBlockTag;
  }
  property->addRef();
  slotsOf(block())[block()->count++] = property;
}

void PropertySlots::removeAt(unsigned int index) {
  CProperty* removed = at(index);
  if (!hasBlock()) {
    m_word = 0;
  } else {
    CProperty** slots = slotsOf(block());
    std::copy(slots + index + 1, slots + block()->count, slots + index);
    --block()->count;
  }
  removed->release();
}

void PropertySlots::clear() noexcept {
  if (!hasBlock()) {
    if (m_word != 0) reinterpret_cast<CProperty*>(std::exchange(m_word, 0))->release();
    return;
  }
  while (block()->count != 0) {
    --block()->count;
    slotsOf(block())[block()->count]->release();
  }
}

}  // namespace trel
