// The host object model.
#include "host/core/Object.h"

#include <functional>

#include "host/core/AllocBase.h"
#include "host/core/Exception.h"

namespace trel {

// Answers identity queries through _SeekClassIdentity and manages object lifetime. The first
// addRef registers the object with its leak detector; the release that reaches zero runs
// FinalRelease, which unregisters it and returns its storage through operator delete.
TREL_OBJECT_TAG_DEFINITION(Object, "trel.Object")
TREL_OBJECT_TAG_DEFINITION(CountedObject, "trel.CountedObject", Object)

bool Object::isA(const ClassTag& tag) const {
  return _SeekClassIdentity(tag) != nullptr;
}

void* Object::findAs(const ClassTag& tag) {
  // The search returns a pointer already adjusted to the tag's class, which as<T>() relies on when
  // it casts from void*.
  return const_cast<void*>(_SeekClassIdentity(tag));
}

const void* Object::findAs(const ClassTag& tag) const {
  return _SeekClassIdentity(tag);
}

void* Object::getAs(const ClassTag& tag) {
  return findAs(tag);
}

const void* Object::getAs(const ClassTag& tag) const {
  return findAs(tag);
}

std::size_t Object::hash() const {
  return std::hash<const void*>()(this);
}

Object* Object::clone() const {
  throw Exception("It is invalid to clone an interface: %hs", getClassTag().getText());
}

void Object::serialize(iByteOutputStream&) const {
  throw Exception("Class %hs has no serialized form", getClassTag().getText());
}

void Object::deserialize(iByteInputStream&) {
  throw Exception("Class %hs has no serialized form", getClassTag().getText());
}

void Object::deleteInstance() {
  delete this;
}

Object::~Object() = default;

void Object::FinalRelease() {
  // Must come before deletion, while the derived override can still run.
  RemoveFromLeakDetector();
  deleteInstance();
}

void* Object::operator new(std::size_t size) {
  // The allocator takes a 32-bit size; without this check 0x100000010 would shrink to 16 bytes.
  if (size > 0xFFFFFFFFu) throw std::bad_alloc();
  void* block = AllocBase::_alloc(static_cast<unsigned int>(size));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Object::operator delete(void* block) noexcept {
  AllocBase::_free(block);
}

void Object::AddToLeakDetector() {}

void Object::RemoveFromLeakDetector() {}

int CountedObject::addRef() {
  const int count = m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
  if (count == 1) AddToLeakDetector();
  return count;
}

int CountedObject::release() {
  // Acquire-release ordering makes other threads' writes visible before the last owner destroys
  // the object. The count is kept locally because the object may be gone afterwards.
  const int count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) FinalRelease();
  return count;
}

CountedObject::~CountedObject() = default;

}  // namespace trel
