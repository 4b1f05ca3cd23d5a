// The qualified name of a node, "prefix:local", as the node storage keeps it.
#pragma once

#include "host/core/Export.h"

namespace trel {

/// A qualified name "prefix:local" with its prefix, in one block of the host allocator: the name,
/// and after its terminator the prefix when there is one. A node that has no name has no block,
/// and the whole name costs a node one pointer.
class TREL_HOST_API cppNodeQName {
 public:
  cppNodeQName() noexcept = default;
  cppNodeQName(const cppNodeQName& other);
  cppNodeQName(cppNodeQName&& other) noexcept;
  cppNodeQName& operator=(const cppNodeQName& other);
  cppNodeQName& operator=(cppNodeQName&& other) noexcept;
  ~cppNodeQName();

  /// Null when the node has no name.
  const unsigned short* getQName() const { return m_block; }
  /// Copies the name (which may be this name's own text); a failure leaves the old name.
  void setName(const unsigned short* name);
  /// The prefix is split off with the name already: kept for callers that ask for the split.
  void splitName() {}
  /// The part before the first ':', null when the name has none.
  const unsigned short* getPrefix() const;
  /// The part after the first ':', or the whole name.
  const unsigned short* getLocalName() const;

 private:
  unsigned short* m_block = nullptr;
};

}  // namespace trel
