// The qualified name of a node, "prefix:local", as the node storage keeps it.
#pragma once

#include "containers/BaseString.h"
#include "host/core/Export.h"

namespace trel {

/// A qualified name "prefix:local"; the prefix is split off on request and cached.
class TREL_HOST_API cppNodeQName {
 public:
  const unsigned short* getQName() const { return m_qName.c_str(); }
  void setName(const unsigned short* name);
  /// Splits the qualified name at its first ':' into prefix and local name.
  void splitName();
  bool isSplit() const { return m_split; }
  /// The prefix after splitName, null when the name has none.
  const unsigned short* getPrefix() const { return m_prefix.c_str(); }
  const unsigned short* getLocalName() const;

 private:
  BaseString<unsigned short> m_qName;
  BaseString<unsigned short> m_prefix;
  int m_localStart = 0;
  bool m_split = false;
};

}  // namespace trel
