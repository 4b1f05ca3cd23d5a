// The ordered property references of a collection.
#include "host/properties/PropertySlots.h"

#include <algorithm>

#include "host/core/AllocBase.h"
#include "host/core/Exception.h"
#include "host/properties/CProperty.h"

namespace trel {

namespace {

/// Slots of the first block: a node's usual annotations fit without a second growth.
constexpr unsigned int kFirstBlock = 8;

}  // namespace

PropertySlots::~PropertySlots() {
  clear();
  if (!isInline()) AllocBase::_free(m_many);
}

CProperty* PropertySlots::at(unsigned int index) const {
  if (index >= m_count) {
    throw InvalidIndexException(static_cast<int>(index), static_cast<int>(m_count) - 1);
  }
  return getData()[index];
}

void PropertySlots::append(CProperty* property) {
  if (m_count == m_capacity) growForOneMore();
  property->addRef();
  data()[m_count++] = property;
}

// The new block is filled before the old one goes, so that a failure changes nothing.
void PropertySlots::growForOneMore() {
  const unsigned int capacity = isInline() ? kFirstBlock : 2 * m_capacity;
  auto** block = static_cast<CProperty**>(AllocBase::_allocArray(capacity, sizeof(CProperty*)));
  if (block == nullptr || capacity < m_capacity) {
    AllocBase::_free(block);
    throw MemoryException(static_cast<int>(capacity), static_cast<int>(sizeof(CProperty*)));
  }
  std::copy(data(), data() + m_count, block);
  if (!isInline()) AllocBase::_free(m_many);
  m_many = block;
  m_capacity = capacity;
}

void PropertySlots::removeAt(unsigned int index) {
  CProperty* removed = at(index);
  CProperty** slots = data();
  std::copy(slots + index + 1, slots + m_count, slots + index);
  --m_count;
  removed->release();
}

void PropertySlots::clear() noexcept {
  while (m_count != 0) {
    --m_count;
    data()[m_count]->release();
  }
}

}  // namespace trel
