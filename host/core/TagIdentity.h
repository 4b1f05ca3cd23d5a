// The tag half of class identity: a class's static tag, the tag it presents itself with, and the
// identity search that answers its own tag and then each base's. Classes without a class object
// (host interfaces, values, streams) need only this; host/classes/ClassIdentity.h adds the class
// object, the leak detector and creation by name on top of it.
//
// Each body macro declares its members under the access they need and then switches to the
// ACCESS it is given, so the access that follows it is written where it is used:
//   class Value : public CountedObject {
//     TREL_TAG_IDENTITY(Value, public)
//     ...
// The source macros define what the body macros declare; BASES are the bases whose identity
// search follows the class's own tag, in their order (none for a root).
#pragma once

#define TREL_SEEK_IN_(BASE) \
  if (const void* found = BASE::_SeekClassIdentity(tag)) return found;
#define TREL_SEEK_IN_1_(A) TREL_SEEK_IN_(A)
#define TREL_SEEK_IN_2_(A, B) TREL_SEEK_IN_(A) TREL_SEEK_IN_(B)
#define TREL_SEEK_IN_3_(A, B, C) TREL_SEEK_IN_(A) TREL_SEEK_IN_(B) TREL_SEEK_IN_(C)
#define TREL_SEEK_PICK_(A, B, C, NAME, ...) NAME
#define TREL_SEEK_IN_BASES_(...) \
  TREL_SEEK_PICK_(__VA_ARGS__, TREL_SEEK_IN_3_, TREL_SEEK_IN_2_, TREL_SEEK_IN_1_, )(__VA_ARGS__)

/// The identity search: this object for T's own tag, else the first base that answers.
#define TREL_SEEK_IDENTITY(T, ...)                                       \
  const void* T::_SeekClassIdentity(const ::trel::ClassTag& tag) const { \
    if (tag == T::Tag) return static_cast<const T*>(this);               \
    __VA_OPT__(TREL_SEEK_IN_BASES_(__VA_ARGS__))                         \
    return nullptr;                                                      \
  }

/// Body of a class that is not an object but whose tag objects answer (node storage): the tag
/// and a non-virtual identity search that derived classes name as a base.
#define TREL_ROOT_TAG_IDENTITY(T, ACCESS)                            \
 public:                                                             \
  static const ::trel::ClassTagDecl Tag;                             \
                                                                     \
 protected:                                                          \
  const void* _SeekClassIdentity(const ::trel::ClassTag& tag) const; \
                                                                     \
  ACCESS:

/// Body of an interface or abstract base that only answers its tag.
#define TREL_TAG_IDENTITY(T, ACCESS)                                          \
 public:                                                                      \
  static const ::trel::ClassTagDecl Tag;                                      \
                                                                              \
 protected:                                                                   \
  const void* _SeekClassIdentity(const ::trel::ClassTag& tag) const override; \
                                                                              \
  ACCESS:

/// Body of a class that also presents its own tag (getClassTag).
#define TREL_OBJECT_TAG_IDENTITY(T, ACCESS)             \
 public:                                                \
  const ::trel::ClassTag& getClassTag() const override; \
  TREL_TAG_IDENTITY(T, ACCESS)

/// Body of a class that presents its own tag and counts its live objects under it.
#define TREL_COUNTED_TAG_IDENTITY(T, ACCESS)  \
 public:                                      \
  static ::trel::LeakDetector m_leakDetector; \
                                              \
 protected:                                   \
  void AddToLeakDetector() override;          \
  void RemoveFromLeakDetector() override;     \
  TREL_OBJECT_TAG_IDENTITY(T, ACCESS)

/// Source of TREL_TAG_IDENTITY and TREL_ROOT_TAG_IDENTITY.
#define TREL_TAG_DEFINITION(T, TAG_TEXT, ...)  \
  const ::trel::ClassTagDecl T::Tag(TAG_TEXT); \
  TREL_SEEK_IDENTITY(T __VA_OPT__(, ) __VA_ARGS__)

/// Source of TREL_OBJECT_TAG_IDENTITY.
#define TREL_OBJECT_TAG_DEFINITION(T, TAG_TEXT, ...)          \
  TREL_TAG_DEFINITION(T, TAG_TEXT __VA_OPT__(, ) __VA_ARGS__) \
  const ::trel::ClassTag& T::getClassTag() const {            \
    return T::Tag;                                            \
  }

/// Source of TREL_COUNTED_TAG_IDENTITY; NAME is the name given to each counted object.
#define TREL_COUNTED_TAG_DEFINITION(T, TAG_TEXT, NAME, ...)          \
  TREL_OBJECT_TAG_DEFINITION(T, TAG_TEXT __VA_OPT__(, ) __VA_ARGS__) \
  ::trel::LeakDetector T::m_leakDetector(TAG_TEXT, false);           \
  void T::AddToLeakDetector() {                                      \
    m_leakDetector.Add(this, NAME);                                  \
  }                                                                  \
  void T::RemoveFromLeakDetector() {                                 \
    m_leakDetector.Sub(this);                                        \
  }
