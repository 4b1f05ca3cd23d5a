// The host node format: a whole subtree (class tag, name, typed value, properties, children) in
// one self-contained record, described in docs/host.md ("Node format").
#pragma once

#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/io/ByteStream.h"
#include "host/nodes/Node.h"
#include "host/nodes/iNode.h"

namespace trel {

class TREL_HOST_API NodeSerializer {
 public:
  /// The four bytes that open every record, then the format version.
  static constexpr unsigned char kSignature[4] = {'T', 'R', 'N', 'D'};
  static constexpr int kVersion = 1;

  /// Writes the node, and its subtree when withChildren (otherwise a child count of 0).
  static void write(iByteOutputStream& stream, const iNode& node, bool withChildren);
  /// Reads one record into `node`: a new plain node holding the record's name, value and
  /// properties, with the record's children as its children. Truncated or malformed input
  /// raises a trel::Exception whose last line names what was being read.
  static void read(iByteInputStream& stream, Ptr<Node>& node);
};

}  // namespace trel
