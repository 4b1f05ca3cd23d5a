// The host's growable array. Storage comes from the host allocator, capacities run 5, 10, 20, ...
// and never shrink on their own; slots between the count and the capacity are kept zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "host/core/AllocBase.h"
#include "host/core/Exception.h"

namespace trel {

template <class T>
class Array {
 public:
  /// The capacity an array without storage first grows to.
  static constexpr unsigned int kFirstCapacity = 5;

  Array() noexcept = default;
  Array(const Array& other) {
    // A constructor that throws runs no destructor: free what the copy had taken.
    try {
      copyElementsFrom(other);
    } catch (...) {
      emptyAndRelease();
      throw;
    }
  }
  Array(Array&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)),
        m_count(std::exchange(other.m_count, 0)),
        m_capacity(std::exchange(other.m_capacity, 0)) {}
  Array& operator=(const Array& other) {
    assign(other);
    return *this;
  }
  Array& operator=(Array&& other) noexcept {
    if (this != &other) {
      emptyAndRelease();
      m_data = std::exchange(other.m_data, nullptr);
      m_count = std::exchange(other.m_count, 0);
      m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
  }
  ~Array() { emptyAndRelease(); }

  unsigned int getCount() const noexcept { return m_count; }
  unsigned int getCapacity() const noexcept { return m_capacity; }
  bool isEmpty() const noexcept { return m_count == 0; }
  T* getData() noexcept { return m_data; }
  const T* getData() const noexcept { return m_data; }

  /// Makes room for n elements; the count is not changed.
  void grow(unsigned int n) {
    if (n <= m_capacity) return;
    unsigned int capacity = m_capacity < kFirstCapacity ? kFirstCapacity : m_capacity;
    while (capacity < n) {
      const unsigned int doubled = capacity * 2;
      capacity =
          doubled == 0 || doubled < capacity ? std::numeric_limits<unsigned int>::max() : doubled;
    }
    reallocate(capacity);
  }

  /// Grows to n, then sets the count. Counted and string elements beyond n are reset; plain
  /// elements keep their values, so growing again within the capacity brings them back.
  void setCount(unsigned int n) {
    grow(n);
    if constexpr (!std::is_trivially_copyable_v<T>) {
      for (unsigned int i = n; i < m_count; ++i) m_data[i] = T();
    }
    m_count = n;
  }

  /// Empties the array for reuse: elements released, storage kept.
  void clear() { setCount(0); }

  void append(const T& element) {
    // The copy comes first: making it may fail (a string's buffer), and the element may live in
    // this array's own storage, which a growth frees.
    T copy(element);
    // Growth is rare; kept off the straight path, an append is one taken branch in a loop.
    if (m_count >= m_capacity) [[unlikely]]
      grow(m_count + 1);
    store(std::move(copy));
  }

  /// Takes the element over: a counted element keeps its reference instead of taking another.
  void append(T&& element) {
    if (m_count < m_capacity) [[likely]] {
      store(std::move(element));
      return;
    }
    // The element may live in the storage that the growth replaces: it is taken out first, and
    // given back when the growth fails.
    T taken(std::move(element));
    try {
      grow(m_count + 1);
    } catch (...) {
      element = std::move(taken);
      throw;
    }
    store(std::move(taken));
  }

  /// Removes the element at index, moving the later ones down. The blank that takes the freed
  /// slot is made first, so that a failure to make it leaves the array as it was.
  void removeAt(unsigned int index) {
    check(index);
    if constexpr (std::is_trivially_copyable_v<T>) {
      for (unsigned int i = index; i + 1 < m_count; ++i) m_data[i] = m_data[i + 1];
    } else {
      T blank{};
      for (unsigned int i = index; i + 1 < m_count; ++i) m_data[i] = std::move(m_data[i + 1]);
      m_data[m_count - 1] = std::move(blank);
    }
    --m_count;
  }

  /// A failure (storage, or an element copy such as a string's buffer) leaves this array as it
  /// was: elements whose copy may fail are copied aside before any of them is replaced.
  void assign(const Array& other) {
    if (this == &other) return;
    if constexpr (std::is_nothrow_copy_assignable_v<T>) {
      copyElementsFrom(other);
    } else {
      Array copies;
      copies.copyElementsFrom(other);
      grow(other.m_count);
      setCount(other.m_count);
      for (unsigned int i = 0; i < other.m_count; ++i) m_data[i] = std::move(copies.m_data[i]);
    }
  }

  /// Releases every element and frees the storage.
  void emptyAndRelease() noexcept {
    if (m_data != nullptr) {
      if constexpr (!std::is_trivially_destructible_v<T>) {
        for (unsigned int i = 0; i < m_capacity; ++i) m_data[i].~T();
      }
      AllocBase::_free(m_data);
    }
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
  }

  /// Checked access: an index at or beyond the count raises InvalidIndexException.
  T& at(unsigned int index) {
    check(index);
    return m_data[index];
  }
  const T& at(unsigned int index) const {
    check(index);
    return m_data[index];
  }
  T& operator[](unsigned int index) { return at(index); }
  const T& operator[](unsigned int index) const { return at(index); }

  T* begin() noexcept { return m_data; }
  T* end() noexcept { return m_data + m_count; }
  const T* begin() const noexcept { return m_data; }
  const T* end() const noexcept { return m_data + m_count; }

 private:
  void copyElementsFrom(const Array& other) {
    grow(other.m_count);
    setCount(other.m_count);
    for (unsigned int i = 0; i < other.m_count; ++i) m_data[i] = other.m_data[i];
  }

  /// Moves an element that does not live in the spare slots into the first of them.
  void store(T&& made) {
    m_data[m_count] = std::move(made);
    ++m_count;
  }

  void check(unsigned int index) const {
    if (index >= m_count) {
      throw InvalidIndexException(static_cast<int>(index), static_cast<int>(m_count) - 1);
    }
  }

  void reallocate(unsigned int capacity) {
    T* data = static_cast<T*>(AllocBase::_allocArray(capacity, sizeof(T)));
    if (data == nullptr) {
      throw MemoryException(static_cast<int>(capacity), static_cast<int>(sizeof(T)));
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (m_count != 0) std::memcpy(data, m_data, std::size_t{m_count} * sizeof(T));
      std::memset(static_cast<void*>(data + m_count), 0,
                  std::size_t{capacity - m_count} * sizeof(T));
    } else {
      // The spare slots are made first: making one may fail, and until the elements move, this
      // array is still as it was.
      static_assert(std::is_nothrow_move_constructible_v<T>);
      unsigned int made = m_count;
      try {
        for (; made < capacity; ++made) new (data + made) T();
      } catch (...) {
        for (unsigned int i = m_count; i < made; ++i) data[i].~T();
        AllocBase::_free(data);
        throw;
      }
      for (unsigned int i = 0; i < m_count; ++i) new (data + i) T(std::move(m_data[i]));
    }
    const unsigned int count = m_count;
    emptyAndRelease();
    m_data = data;
    m_count = count;
    m_capacity = capacity;
  }

  T* m_data = nullptr;
  unsigned int m_count = 0;
  unsigned int m_capacity = 0;
};

}  // namespace trel
