// The identity every library class carries: tag, class object, leak detector, identity search,
// leak-detector registration, clone and newInstance. Written once here; each class declares it
// with TREL_CLASS_IDENTITY in its body, implements it with one of the TREL_*_IDENTITY macros in
// its source file, and has its statics defined with TREL_CLASS_STATICS where the library keeps
// all its static objects.
#pragma once

#include <new>

#include "host/classes/Class.h"
#include "host/core/AllocBase.h"
#include "host/core/Exception.h"
#include "host/core/LeakDetector.h"
#include "host/core/Object.h"
#include "host/core/WideText.h"

namespace trel::identity {

/// Builds a T in host-allocator storage with `construct(storage)`. A host exception from the
/// constructor is thrown again with its own type; anything else becomes `failureMessage`.
template <class T, class Construct>
T* constructInHostStorage(Construct&& construct, const unsigned short* failureMessage) {
  void* storage = AllocBase::_alloc(sizeof(T));
  if (storage == nullptr) throw MemoryException(1, static_cast<int>(sizeof(T)));
  try {
    return construct(storage);
  } catch (Exception& e) {
    AllocBase::_free(storage);
    e.rethrow();
    return nullptr;
  } catch (...) {
    AllocBase::_free(storage);
    throw Exception(u"%ls"_w, failureMessage);
  }
}

/// A new default object in host-allocator storage.
template <class T>
T* newInstance() {
  return constructInHostStorage<T>([](void* storage) { return new (storage) T(); },
                                   u"Error when calling class constructor."_w);
}

/// A copy in host-allocator storage.
template <class T>
T* clone(const T& source) {
  return constructInHostStorage<T>([&source](void* storage) { return new (storage) T(source); },
                                   u"Error when calling class copy constructor."_w);
}

/// Runs the destructor without freeing, then returns the storage.
template <class T>
void deleteInstance(T* object) {
  if (object == nullptr) return;
  object->~T();
  AllocBase::_free(object);
}

[[noreturn]] inline void refuseClone(const ClassTag& tag) {
  throw Exception("It is invalid to clone an interface: %hs", tag.getText());
}

[[noreturn]] inline void refuseNewInstance(const ClassTag& tag) {
  throw Exception("It is invalid to create an interface instance: %hs", tag.getText());
}

}  // namespace trel::identity

/// Declares the identity members in a class body. Leaves the access at public.
#define TREL_CLASS_IDENTITY(T)                                                \
 public:                                                                      \
  static const ::trel::ClassTagDecl Tag;                                      \
  static ::trel::ClassImp<T> m_class;                                         \
  static ::trel::LeakDetector m_leakDetector;                                 \
  const ::trel::ClassTag& getClassTag() const override;                       \
  const ::trel::Class& getClass() const override;                             \
  ::trel::Object* clone() const override;                                     \
  static T* newInstance();                                                    \
                                                                              \
 protected:                                                                   \
  const void* _SeekClassIdentity(const ::trel::ClassTag& tag) const override; \
  void AddToLeakDetector() override;                                          \
  void RemoveFromLeakDetector() override;                                     \
                                                                              \
 public:

/// Declares deleteInstance for a class that newInstance and clone can make.
#define TREL_INSTANTIABLE_DELETE(T) void deleteInstance() override;

#define TREL_COMMON_IDENTITY_(T, NAME)             \
  const ::trel::ClassTag& T::getClassTag() const { \
    return T::Tag;                                 \
  }                                                \
  const ::trel::Class& T::getClass() const {       \
    return T::m_class;                             \
  }                                                \
  void T::AddToLeakDetector() {                    \
    m_leakDetector.Add(this, NAME);                \
  }                                                \
  void T::RemoveFromLeakDetector() {               \
    m_leakDetector.Sub(this);                      \
  }

/// An interface class: clone and newInstance always throw.
#define TREL_INTERFACE_IDENTITY(T, NAME)      \
  TREL_COMMON_IDENTITY_(T, NAME)              \
  ::trel::Object* T::clone() const {          \
    ::trel::identity::refuseClone(Tag);       \
  }                                           \
  T* T::newInstance() {                       \
    ::trel::identity::refuseNewInstance(Tag); \
  }

/// An instantiable class: newInstance and clone make objects in host-allocator storage.
#define TREL_INSTANTIABLE_IDENTITY(T, NAME)    \
  TREL_COMMON_IDENTITY_(T, NAME)               \
  ::trel::Object* T::clone() const {           \
    return ::trel::identity::clone<T>(*this);  \
  }                                            \
  T* T::newInstance() {                        \
    return ::trel::identity::newInstance<T>(); \
  }                                            \
  void T::deleteInstance() {                   \
    ::trel::identity::deleteInstance<T>(this); \
  }

/// The identity search of a class with one library base: its own tag, then the base's answer.
#define TREL_SEEK_IDENTITY(T, BASE)                                      \
  const void* T::_SeekClassIdentity(const ::trel::ClassTag& tag) const { \
    if (tag == T::Tag) return static_cast<const T*>(this);               \
    return BASE::_SeekClassIdentity(tag);                                \
  }

/// Defines the three statics of a class, in their order: tag, class object, leak detector.
#define TREL_CLASS_STATICS(T, TAG_TEXT)        \
  const ::trel::ClassTagDecl T::Tag(TAG_TEXT); \
  ::trel::ClassImp<T> T::m_class;              \
  ::trel::LeakDetector T::m_leakDetector(TAG_TEXT, false);
