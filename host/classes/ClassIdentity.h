// Class identity: tag, class object, leak detector, identity search, leak-detector registration,
// clone, newInstance and deleteInstance, written once here for every class. A class declares it
// in its body with TREL_CLASS_IDENTITY or TREL_INSTANTIABLE_CLASS_IDENTITY (a class without a
// class object with one of the tag macros of host/core/TagIdentity.h), implements it in its
// source file with TREL_INTERFACE_IDENTITY or TREL_INSTANTIABLE_IDENTITY and TREL_SEEK_IDENTITY,
// and has its statics defined with TREL_CLASS_STATICS where its library keeps its static
// objects. A header-only class uses TREL_INLINE_CLASS_IDENTITY or
// TREL_INLINE_INSTANTIABLE_IDENTITY alone. Every body macro ends in the access it is given.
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

#define TREL_CLASS_IDENTITY_MEMBERS_(T)           \
 public:                                          \
  static ::trel::ClassImp<T> m_class;             \
  static ::trel::LeakDetector m_leakDetector;     \
  const ::trel::Class& getClass() const override; \
  ::trel::Object* clone() const override;         \
  static T* newInstance();                        \
                                                  \
 protected:                                       \
  void AddToLeakDetector() override;              \
  void RemoveFromLeakDetector() override;

/// Body of a class with a class object: its tag, class object and leak detector, and the
/// operations the host calls on them; then the access ACCESS. Interface classes use it as it is.
#define TREL_CLASS_IDENTITY(T, ACCESS) \
  TREL_CLASS_IDENTITY_MEMBERS_(T)      \
  TREL_OBJECT_TAG_IDENTITY(T, ACCESS)

/// Body of a class that newInstance and clone can make, which also returns its own storage.
#define TREL_INSTANTIABLE_CLASS_IDENTITY(T, ACCESS) \
  TREL_CLASS_IDENTITY_MEMBERS_(T)                   \
                                                    \
 public:                                            \
  void deleteInstance() override;                   \
  TREL_OBJECT_TAG_IDENTITY(T, ACCESS)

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

/// Defines the three statics of a class, in their order: tag, class object, leak detector.
#define TREL_CLASS_STATICS(T, TAG_TEXT)        \
  const ::trel::ClassTagDecl T::Tag(TAG_TEXT); \
  ::trel::ClassImp<T> T::m_class;              \
  ::trel::LeakDetector T::m_leakDetector(TAG_TEXT, false);

#define TREL_INLINE_IDENTITY_(T, TAG_TEXT, NAME, ...)                          \
 public:                                                                       \
  static inline const ::trel::ClassTagDecl Tag{TAG_TEXT};                      \
  static inline ::trel::ClassImp<T> m_class;                                   \
  static inline ::trel::LeakDetector m_leakDetector{TAG_TEXT, false};          \
  const ::trel::ClassTag& getClassTag() const override {                       \
    return Tag;                                                                \
  }                                                                            \
  const ::trel::Class& getClass() const override {                             \
    return m_class;                                                            \
  }                                                                            \
                                                                               \
 protected:                                                                    \
  const void* _SeekClassIdentity(const ::trel::ClassTag& tag) const override { \
    if (tag == Tag) return static_cast<const T*>(this);                        \
    TREL_SEEK_IN_BASES_(__VA_ARGS__)                                           \
    return nullptr;                                                            \
  }                                                                            \
  void AddToLeakDetector() override {                                          \
    m_leakDetector.Add(this, NAME);                                            \
  }                                                                            \
  void RemoveFromLeakDetector() override {                                     \
    m_leakDetector.Sub(this);                                                  \
  }

/// Body of a header-only interface class: everything of TREL_CLASS_IDENTITY and its source
/// macros defined in place, the statics as inline variables, so that every program including
/// the header shares one class object. The variadic arguments are the bases' identity searches
/// to defer to, in order; then the access ACCESS.
#define TREL_INLINE_CLASS_IDENTITY(T, TAG_TEXT, NAME, ACCESS, ...) \
  TREL_INLINE_IDENTITY_(T, TAG_TEXT, NAME, __VA_ARGS__)            \
                                                                   \
 public:                                                           \
  ::trel::Object* clone() const override {                         \
    ::trel::identity::refuseClone(Tag);                            \
  }                                                                \
  static T* newInstance() {                                        \
    ::trel::identity::refuseNewInstance(Tag);                      \
  }                                                                \
                                                                   \
  ACCESS:

/// Body of a header-only class that newInstance and clone can make.
#define TREL_INLINE_INSTANTIABLE_IDENTITY(T, TAG_TEXT, NAME, ACCESS, ...) \
  TREL_INLINE_IDENTITY_(T, TAG_TEXT, NAME, __VA_ARGS__)                   \
                                                                          \
 public:                                                                  \
  ::trel::Object* clone() const override {                                \
    return ::trel::identity::clone<T>(*this);                             \
  }                                                                       \
  static T* newInstance() {                                               \
    return ::trel::identity::newInstance<T>();                            \
  }                                                                       \
  void deleteInstance() override {                                        \
    ::trel::identity::deleteInstance<T>(this);                            \
  }                                                                       \
                                                                          \
  ACCESS:
