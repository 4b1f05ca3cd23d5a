// The host string: wide with unsigned short units, narrow with char. An absent string (no
// buffer) and an empty one differ; case folding touches only the letters A to Z.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "containers/Array.h"
#include "host/core/AllocBase.h"
#include "host/core/Exception.h"

namespace trel {

template <class T>
class BaseString {
  static_assert(std::is_same_v<T, char> || std::is_same_v<T, unsigned short>);

 public:
  BaseString() noexcept = default;
  BaseString(const T* text) { assign(text); }
  BaseString(const T* text, int length) { assign(text, length); }
  /// The other width: narrow bytes widen unit by unit; wide units above 0xFF raise.
  template <class U>
  requires(!std::is_same_v<U, T>) explicit BaseString(const U* text) { assignConverted(text); }
  BaseString(const BaseString& other) {
    if (other.m_buffer == nullptr) return;
    const int length = other.m_length >= 0 ? other.m_length : -1;
    const unsigned int exponent =
        length >= 0 ? significantBits(static_cast<unsigned int>(length)) : other.m_exponent;
    allocate(exponent < 4 ? 4 : exponent);
    const int n = other.length();
    std::memcpy(m_buffer, other.m_buffer, sizeof(T) * (static_cast<std::size_t>(n) + 1));
    m_length = n;
  }
  BaseString(BaseString&& other) noexcept
      : m_buffer(std::exchange(other.m_buffer, nullptr)),
        m_exponent(std::exchange(other.m_exponent, 0)),
        m_length(std::exchange(other.m_length, 0)) {}
  BaseString& operator=(const BaseString& other) {
    if (this != &other) assign(other);
    return *this;
  }
  BaseString& operator=(BaseString&& other) noexcept {
    if (this != &other) {
      release();
      m_buffer = std::exchange(other.m_buffer, nullptr);
      m_exponent = std::exchange(other.m_exponent, 0);
      m_length = std::exchange(other.m_length, 0);
    }
    return *this;
  }
  BaseString& operator=(const T* text) {
    assign(text);
    return *this;
  }
  ~BaseString() { release(); }

  /// The text, or null for an absent string.
  const T* c_str() const noexcept { return m_buffer; }
  /// Writable buffer of capacity() units; call invalidateLength() after writing into it.
  T* getBuffer() noexcept { return m_buffer; }
  bool isAbsent() const noexcept { return m_buffer == nullptr; }
  bool isPresent() const noexcept { return m_buffer != nullptr; }
  /// True for an absent string and for one without characters.
  bool isEmpty() const noexcept { return m_buffer == nullptr || m_buffer[0] == 0; }
  /// Number of characters; counted on first need and kept. 0 for an absent string.
  int length() const noexcept {
    if (m_buffer == nullptr) return 0;
    if (m_length < 0) {
      int n = 0;
      while (m_buffer[n] != 0) ++n;
      m_length = n;
    }
    return m_length;
  }
  unsigned int capacity() const noexcept { return m_buffer == nullptr ? 0 : 1u << m_exponent; }
  unsigned int capacityExponent() const noexcept { return m_exponent; }
  void invalidateLength() noexcept { m_length = -1; }

  T operator[](int index) const { return m_buffer[index]; }

  /// Terminator at position 0, buffer kept; an absent string stays absent.
  void makeEmpty() noexcept {
    if (m_buffer == nullptr) return;
    m_buffer[0] = 0;
    m_length = 0;
  }

  /// Frees the buffer: the string becomes absent.
  void release() noexcept {
    if (m_buffer != nullptr) AllocBase::_free(m_buffer);
    m_buffer = nullptr;
    m_exponent = 0;
    m_length = 0;
  }

  void assign(const BaseString& other) {
    if (this == &other) return;
    if (other.m_buffer == nullptr) return release();
    assign(other.m_buffer, other.length());
  }
  void assign(const T* text) {
    if (text == nullptr) return release();
    assign(text, measure(text));
  }
  void assign(const T* text, int length) {
    if (text == nullptr) return release();
    if (length < 0) length = 0;
    if (m_buffer != nullptr && text >= m_buffer && text < m_buffer + capacity()) {
      BaseString copy(text, length);
      *this = std::move(copy);
      return;
    }
    ensureCapacity(static_cast<unsigned int>(length), false);
    std::memcpy(m_buffer, text, sizeof(T) * static_cast<std::size_t>(length));
    m_buffer[length] = 0;
    m_length = length;
  }
  template <class U>
  requires(!std::is_same_v<U, T>) void assignConverted(const U* text) {
    if (text == nullptr) return release();
    int n = 0;
    while (text[n] != 0) {
      if constexpr (sizeof(U) > sizeof(T)) {
        if (text[n] > 0xFF) throw Exception("Unable to convert character 0x%x", text[n]);
      }
      ++n;
    }
    ensureCapacity(static_cast<unsigned int>(n), false);
    for (int i = 0; i < n; ++i) m_buffer[i] = static_cast<T>(static_cast<unsigned char>(text[i]));
    m_buffer[n] = 0;
    m_length = n;
  }

  /// Cuts to n characters; when the buffer is too small it grows, keeping the old text unless
  /// `discard` is set (then the content is unspecified and the length not counted).
  void cut(int n, bool discard = false) {
    if (n <= 0) return makeEmpty();
    if (m_buffer != nullptr && capacity() >= static_cast<unsigned int>(n) + 1) {
      const int old = length();
      m_buffer[n] = 0;
      m_length = old < n ? old : n;
      return;
    }
    const int old = length();
    ensureCapacity(static_cast<unsigned int>(n), !discard);
    m_buffer[n] = 0;
    m_length = discard ? -1 : (old < n ? old : n);
  }

  void append(const BaseString& other) {
    if (other.m_buffer == nullptr) return;
    if (&other == this) {
      BaseString copy(other);
      return append(copy.m_buffer, copy.length());
    }
    append(other.m_buffer, other.length());
  }
  void append(const T* text) {
    if (text != nullptr) append(text, measure(text));
  }
  void append(const T* text, int count) {
    if (text == nullptr) return;
    if (count <= 0) {
      if (m_buffer == nullptr) ensureCapacity(0, false);
      return;
    }
    if (m_buffer != nullptr && text >= m_buffer && text < m_buffer + capacity()) {
      BaseString copy(text, count);
      return append(copy.m_buffer, count);
    }
    const int old = length();
    const std::uint64_t total = static_cast<std::uint64_t>(old) + static_cast<std::uint64_t>(count);
    if (total >= 0x7FFFFFFF) throw MemoryException(0x7FFFFFFF, static_cast<int>(sizeof(T)));
    ensureCapacity(static_cast<unsigned int>(total), true);
    std::memcpy(m_buffer + old, text, sizeof(T) * static_cast<std::size_t>(count));
    m_buffer[total] = 0;
    m_length = static_cast<int>(total);
  }
  void append(T character) { append(&character, 1); }

  /// Removes n characters at the position; a range reaching the end cuts there.
  void erase(int position, int n) {
    const int len = length();
    if (m_buffer == nullptr || position < 0 || position >= len || n <= 0) return;
    if (n >= len - position) {
      m_buffer[position] = 0;
      m_length = position;
      return;
    }
    std::memmove(m_buffer + position, m_buffer + position + n,
                 sizeof(T) * static_cast<std::size_t>(len - position - n + 1));
    m_length = len - n;
  }

  /// Code unit by code unit; an absent string sorts before a present one.
  int compare(const BaseString& other) const {
    return compareTexts(m_buffer, other.m_buffer, false);
  }
  int compare(const T* text) const { return compareTexts(m_buffer, text, false); }
  /// The same with A to Z taken as a to z on both sides.
  int compareIgnoreCase(const BaseString& other) const {
    return compareTexts(m_buffer, other.m_buffer, true);
  }
  int compareIgnoreCase(const T* text) const { return compareTexts(m_buffer, text, true); }
  bool equalsIgnoreCase(const BaseString& other) const { return compareIgnoreCase(other) == 0; }
  bool equalsIgnoreCase(const T* text) const { return compareIgnoreCase(text) == 0; }
  bool operator==(const BaseString& other) const { return compare(other) == 0; }

  /// Index of the first occurrence at or after `from`, or -1.
  int find(const T* text, int from = 0) const { return findText(text, from, false, false); }
  int find(const BaseString& text, int from = 0) const { return find(text.m_buffer, from); }
  /// The same with A to Z folded; `from` equal to the length may still match an empty text.
  int findIgnoreCase(const T* text, int from = 0) const { return findText(text, from, true, true); }
  int findIgnoreCase(const BaseString& text, int from = 0) const {
    return findIgnoreCase(text.m_buffer, from);
  }
  /// Index of the last occurrence, or -1.
  int findLast(const T* text) const {
    if (m_buffer == nullptr || text == nullptr) return -1;
    const int len = length();
    const int n = measure(text);
    if (n > len) return -1;
    for (int i = len - n; i >= 0; --i) {
      if (std::memcmp(m_buffer + i, text, sizeof(T) * static_cast<std::size_t>(n)) == 0) return i;
    }
    return -1;
  }
  int findLast(const BaseString& text) const { return findLast(text.m_buffer); }

  static T fold(T unit) noexcept {
    return unit >= 'A' && unit <= 'Z' ? static_cast<T>(unit + ('a' - 'A')) : unit;
  }

 private:
  static int measure(const T* text) noexcept {
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
  }

  static unsigned int significantBits(unsigned int n) noexcept {
    return static_cast<unsigned int>(std::bit_width(n));
  }

  static int compareTexts(const T* a, const T* b, bool ignoreCase) noexcept {
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    for (;; ++a, ++b) {
      using U = std::make_unsigned_t<T>;
      const U x = static_cast<U>(ignoreCase ? fold(*a) : *a);
      const U y = static_cast<U>(ignoreCase ? fold(*b) : *b);
      if (x != y) return x < y ? -1 : 1;
      if (x == 0) return 0;
    }
  }

  int findText(const T* text, int from, bool ignoreCase, bool fromMayEqualLength) const {
    if (m_buffer == nullptr || text == nullptr || from < 0) return -1;
    const int len = length();
    if (from > len || (from == len && !fromMayEqualLength)) return -1;
    const int n = measure(text);
    for (int i = from; i + n <= len; ++i) {
      int k = 0;
      while (k < n &&
             (ignoreCase ? fold(m_buffer[i + k]) == fold(text[k]) : m_buffer[i + k] == text[k])) {
        ++k;
      }
      if (k == n) return i;
    }
    return -1;
  }

  void allocate(unsigned int exponent) {
    if (exponent > 31) throw MemoryException(-1, static_cast<int>(sizeof(T)));
    const std::uint64_t units = std::uint64_t{1} << exponent;
    T* buffer = static_cast<T*>(AllocBase::_allocArray(units, sizeof(T)));
    if (buffer == nullptr) {
      throw MemoryException(static_cast<int>(units), static_cast<int>(sizeof(T)));
    }
    std::memset(buffer, 0, sizeof(T) * units);
    m_buffer = buffer;
    m_exponent = exponent;
  }

  /// Makes the buffer hold n characters and the terminator; a failure changes nothing.
  void ensureCapacity(unsigned int n, bool keep) {
    if (m_buffer != nullptr && capacity() > n) return;
    unsigned int exponent = significantBits(n);
    if (exponent < m_exponent) exponent = m_exponent;
    if (exponent < 4) exponent = 4;
    T* old = m_buffer;
    const unsigned int oldExponent = m_exponent;
    const int oldLength = old != nullptr ? length() : 0;
    m_buffer = nullptr;
    try {
      allocate(exponent);
    } catch (...) {
      m_buffer = old;
      m_exponent = oldExponent;
      throw;
    }
    if (old != nullptr) {
      if (keep) std::memcpy(m_buffer, old, sizeof(T) * static_cast<std::size_t>(oldLength + 1));
      AllocBase::_free(old);
    }
    m_length = keep ? oldLength : 0;
  }

  T* m_buffer = nullptr;
  unsigned int m_exponent = 0;
  mutable int m_length = 0;
};

using WideString = BaseString<unsigned short>;
using NarrowString = BaseString<char>;

}  // namespace trel
