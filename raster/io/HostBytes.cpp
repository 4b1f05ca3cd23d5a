// Host-allocated byte blocks.
#include "raster/io/HostBytes.h"

#include <cstring>
#include <limits>
#include <utility>

#include "host/core/AllocBase.h"
#include "host/core/Exception.h"

namespace trel::raster {

namespace {

// Returns null for size 0 without asking the allocator, so an empty block owns nothing. Otherwise
// it returns a block or throws, and callers need no null check.
unsigned char* allocate(std::size_t size) {
  if (size == 0) return nullptr;
  void* block = trel::AllocBase::_allocArray(size, 1);
  if (block == nullptr) {
    // The exception takes an int, so a larger size is reported as the largest int instead of
    // wrapping to a negative number.
    const std::size_t largest = std::numeric_limits<int>::max();
    throw trel::MemoryException(static_cast<int>(size < largest ? size : largest), 1);
  }
  return static_cast<unsigned char*>(block);
}

}  // namespace

HostBytes::HostBytes(std::size_t size, Uninitialized) : m_data(allocate(size)), m_size(size) {}

HostBytes::HostBytes(std::size_t size) : HostBytes(size, Uninitialized{}) {
  if (m_size != 0) std::memset(m_data, 0, m_size);
}

HostBytes HostBytes::uninitialized(std::size_t size) {
  return HostBytes(size, Uninitialized{});
}

HostBytes HostBytes::borrowed(const unsigned char* data, std::size_t size) {
  HostBytes view;
  // Never written through: the view is handed out as const data only by the writers' pictures.
  view.m_data = const_cast<unsigned char*>(data);
  view.m_size = size;
  view.m_borrowed = true;
  return view;
}

// The copy always owns its storage, even when other is a borrowed view, because m_borrowed keeps
// its default of false.
HostBytes::HostBytes(const HostBytes& other) : HostBytes(other.m_size, Uninitialized{}) {
  if (m_size != 0) std::memcpy(m_data, other.m_data, m_size);
}

// Leaves other empty and not borrowed, so only one object frees the block. A moved view stays a
// view.
HostBytes::HostBytes(HostBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_borrowed(std::exchange(other.m_borrowed, false)) {}

HostBytes& HostBytes::operator=(const HostBytes& other) {
  // The copy is made in full before the old block is freed by the move assignment, so a failed
  // allocation leaves this object unchanged.
  if (this != &other) *this = HostBytes(other);
  return *this;
}

HostBytes& HostBytes::operator=(HostBytes&& other) noexcept {
  if (this != &other) {
    // A borrowed block belongs to someone else and must not be freed here.
    if (!m_borrowed) trel::AllocBase::_free(m_data);
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_borrowed = std::exchange(other.m_borrowed, false);
  }
  return *this;
}

HostBytes::~HostBytes() {
  if (!m_borrowed) trel::AllocBase::_free(m_data);
}

}  // namespace trel::raster
