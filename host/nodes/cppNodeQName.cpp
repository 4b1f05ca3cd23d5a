// The qualified name of a node: "prefix:local", with the prefix kept after the name.
#include "host/nodes/cppNodeQName.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "host/core/AllocBase.h"
#include "host/core/Exception.h"

namespace trel {

namespace {

std::size_t lengthOf(const unsigned short* text) {
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

/// Position of the first ':' in the text, or its length when there is none.
std::size_t colonPosition(const unsigned short* text) {
  std::size_t position = 0;
  while (text[position] != 0 && text[position] != ':') ++position;
  return position;
}

/// A block with the name, its terminator and, when the name has a ':', the prefix and its
/// terminator.
unsigned short* makeBlock(const unsigned short* name) {
  const std::size_t length = lengthOf(name);
  const std::size_t colon = colonPosition(name);
  const std::size_t units = length + 1 + (colon < length ? colon + 1 : 0);
  auto* block = static_cast<unsigned short*>(AllocBase::_allocArray(units, sizeof(unsigned short)));
  if (block == nullptr) {
    throw MemoryException(static_cast<int>(units), static_cast<int>(sizeof(unsigned short)));
  }
  std::copy(name, name + length + 1, block);
  if (colon < length) {
    std::copy(name, name + colon, block + length + 1);
    block[length + 1 + colon] = 0;
  }
  return block;
}

}  // namespace

cppNodeQName::cppNodeQName(const cppNodeQName& other) {
  setName(other.m_block);
}

cppNodeQName::cppNodeQName(cppNodeQName&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr)) {}

cppNodeQName& cppNodeQName::operator=(const cppNodeQName& other) {
  setName(other.m_block);
  return *this;
}

cppNodeQName& cppNodeQName::operator=(cppNodeQName&& other) noexcept {
  std::swap(m_block, other.m_block);
  return *this;
}

cppNodeQName::~cppNodeQName() {
  AllocBase::_free(m_block);
}

// The new block is made before the old one goes: the name may be this name's own text.
void cppNodeQName::setName(const unsigned short* name) {
  unsigned short* block = name != nullptr ? makeBlock(name) : nullptr;
  AllocBase::_free(std::exchange(m_block, block));
}

const unsigned short* cppNodeQName::getPrefix() const {
  if (m_block == nullptr) return nullptr;
  const std::size_t length = lengthOf(m_block);
  return colonPosition(m_block) < length ? m_block + length + 1 : nullptr;
}

const unsigned short* cppNodeQName::getLocalName() const {
  if (m_block == nullptr) return nullptr;
  const std::size_t colon = colonPosition(m_block);
  return m_block[colon] == ':' ? m_block + colon + 1 : m_block;
}

}  // namespace trel
