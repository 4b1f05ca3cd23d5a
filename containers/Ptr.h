// A counted reference to a host object.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "host/core/Exception.h"
#include "host/core/Object.h"

namespace trel {

/// A missing object becomes the host's null-pointer exception rather than a crash.
template <class T>
T* required(T* object) {
  if (object == nullptr) throw Exception("Cannot dereference a NULL pointer");
  return object;
}

template <class T>
class Ptr {
 public:
  Ptr() noexcept = default;
  Ptr(std::nullptr_t) noexcept {}
  Ptr(T* object) noexcept : m_object(object) {
    if (m_object != nullptr) m_object->addRef();
  }
  Ptr(const Ptr& other) noexcept : Ptr(other.m_object) {}
  Ptr(Ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ptr(const Ptr<U>& other) : Ptr(other.get()) {}
  ~Ptr() {
    if (m_object != nullptr) m_object->release();
  }

  /// Takes a reference to the new object, then releases the old one.
  Ptr& operator=(T* object) noexcept {
    if (object != nullptr) object->addRef();
    T* old = m_object;
    m_object = object;
    if (old != nullptr) old->release();
    return *this;
  }
  Ptr& operator=(const Ptr& other) noexcept { return *this = other.m_object; }
  Ptr& operator=(Ptr&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
      if (old != nullptr) old->release();
    }
    return *this;
  }
  Ptr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

  T* get() const noexcept { return m_object; }
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }
  explicit operator bool() const noexcept { return m_object != nullptr; }
  operator T*() const noexcept { return m_object; }

  /// Gives up the reference without releasing it.
  T* detach() noexcept { return std::exchange(m_object, nullptr); }

 private:
  T* checked() const { return required(m_object); }

  T* m_object = nullptr;
};

}  // namespace trel
