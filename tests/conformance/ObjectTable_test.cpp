// The host object's operation table, the layout that every plug-in class is compiled against:
// each operation in its slot, in the host's order, the two destructor entries after
// deleteInstance and the const forms of findAs and getAs after FinalRelease.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <trel/host/core/Object.h>

namespace {

/// Object with its protected operations in reach of a member pointer.
struct Exposed : trel::CountedObject {
  using Object::_SeekClassIdentity;
  using Object::AddToLeakDetector;
  using Object::RemoveFromLeakDetector;
};

/// The table slot of a virtual operation, read from its member pointer as the Itanium C++ ABI
/// lays it out (the slot's byte offset plus one); -1 where the ABI is another.
template <class Member>
std::ptrdiff_t slotOf(Member member) {
  struct Layout {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(Member) == sizeof(Layout));
  Layout layout;
  std::memcpy(&layout, &member, sizeof layout);
#if defined(__x86_64__) || defined(__i386__)
  if ((layout.pointer & 1) == 0) return -1;
  return static_cast<std::ptrdiff_t>((layout.pointer - 1) / sizeof(void*));
#else
  return -1;
#endif
}

using trel::ClassTag;
using trel::Object;

TEST(ObjectTable, OperationsStandInTheHostOrder) {
#if !defined(__x86_64__) && !defined(__i386__)
  GTEST_SKIP() << "the slots are read as the Itanium ABI lays them out on x86";
#endif
  const struct {
    const char* name;
    std::ptrdiff_t slot;
  } table[] = {
      {"getClassTag", slotOf(&Object::getClassTag)},
      {"isA", slotOf(&Object::isA)},
      {"findAs", slotOf(static_cast<void* (Object::*)(const ClassTag&)>(&Object::findAs))},
      {"getAs", slotOf(static_cast<void* (Object::*)(const ClassTag&)>(&Object::getAs))},
      {"hash", slotOf(&Object::hash)},
      {"clone", slotOf(&Object::clone)},
      {"getClass", slotOf(&Object::getClass)},
      {"serialize", slotOf(&Object::serialize)},
      {"deserialize", slotOf(&Object::deserialize)},
      {"deleteInstance", slotOf(&Object::deleteInstance)},
      // The destructor's two entries (complete and deleting) come next.
      {"_SeekClassIdentity", slotOf(&Exposed::_SeekClassIdentity) - 2},
      {"AddToLeakDetector", slotOf(&Exposed::AddToLeakDetector) - 2},
      {"RemoveFromLeakDetector", slotOf(&Exposed::RemoveFromLeakDetector) - 2},
      {"addRef", slotOf(&Object::addRef) - 2},
      {"release", slotOf(&Object::release) - 2},
      {"FinalRelease", slotOf(&Object::FinalRelease) - 2},
      {"findAs const",
       slotOf(static_cast<const void* (Object::*)(const ClassTag&) const>(&Object::findAs)) - 2},
      {"getAs const",
       slotOf(static_cast<const void* (Object::*)(const ClassTag&) const>(&Object::getAs)) - 2},
  };
  std::ptrdiff_t expected = 0;
  for (const auto& entry : table) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.slot, expected);
    ++expected;
  }
}

}  // namespace
