// The host object model: class tags, identity search and reference counting.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "host/core/Export.h"
#include "host/core/TagIdentity.h"

namespace trel {

class Class;
class iByteInputStream;
class iByteOutputStream;

/// The identity of a class: its 8-bit tag text. Two tags are equal when their texts are.
class TREL_HOST_API ClassTag {
 public:
  explicit constexpr ClassTag(const char* text) : m_text(text) {}
  bool operator==(const ClassTag& other) const {
    // Most tags compared are different classes, which the first character usually tells apart.
    return m_text == other.m_text ||
           (m_text[0] == other.m_text[0] && std::strcmp(m_text, other.m_text) == 0);
  }
  const char* getText() const { return m_text; }
  operator const char*() const { return m_text; }

 private:
  const char* m_text;
};

/// The declaration form used for every class's static `Tag`.
using ClassTagDecl = ClassTag;

/// Root of every host object. Instances take their storage from the host allocator.
class TREL_HOST_API Object {
 public:
  static const ClassTagDecl Tag;

  // The operations stand in the host's table order, which plug-ins are compiled against; the
  // const forms of findAs and getAs come after it.
  virtual const ClassTag& getClassTag() const;
  /// True when this object or one of its bases answers the tag.
  virtual bool isA(const ClassTag& tag) const;
  /// This object seen as the class of the tag, or null.
  virtual void* findAs(const ClassTag& tag);
  /// The same as findAs.
  virtual void* getAs(const ClassTag& tag);
  virtual std::size_t hash() const;
  /// A new copy; the default says the class cannot be copied.
  virtual Object* clone() const;
  virtual const Class& getClass() const;
  /// Writes the object to a host stream; the default says the class has no stream form.
  virtual void serialize(iByteOutputStream& stream) const;
  virtual void deserialize(iByteInputStream& stream);
  /// Destroys the object and returns its storage.
  virtual void deleteInstance();
  virtual ~Object();

 protected:
  /// This object seen as the class of the tag, or null. Every class answers its own tag and
  /// defers to its bases.
  virtual const void* _SeekClassIdentity(const ClassTag& tag) const;
  virtual void AddToLeakDetector();
  virtual void RemoveFromLeakDetector();

 public:
  virtual int addRef() = 0;
  virtual int release() = 0;
  /// Called when the last reference goes; the default deletes the instance.
  virtual void FinalRelease();

  virtual const void* findAs(const ClassTag& tag) const;
  virtual const void* getAs(const ClassTag& tag) const;

  /// Typed identity search: `obj->as<iNode>()` asks for `iNode::Tag`.
  template <class T>
  T* as() {
    return static_cast<T*>(findAs(T::Tag));
  }
  template <class T>
  const T* as() const {
    return static_cast<const T*>(findAs(T::Tag));
  }

  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept;
  static void operator delete(void*, void*) noexcept {}

 protected:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
};

/// Reference counting. A new object has count 0 until the first counted reference takes it, and
/// is destroyed when the count falls back to 0. A copy keeps its own count.
class TREL_HOST_API CountedObject : public Object {
  TREL_OBJECT_TAG_IDENTITY(CountedObject, public)

  int addRef() override;
  int release() override;
  int getReferenceCount() const { return m_refCount.load(std::memory_order_relaxed); }

 protected:
  CountedObject() = default;
  CountedObject(const CountedObject&) : Object() {}
  CountedObject& operator=(const CountedObject&) { return *this; }
  ~CountedObject() override;

 private:
  std::atomic<int> m_refCount{0};
};

}  // namespace trel
