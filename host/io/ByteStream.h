// Host byte streams: raw bytes in and out.
#pragma once

#include "host/core/Export.h"
#include "host/core/Object.h"

namespace trel {

class TREL_HOST_API iByteOutputStream : public virtual CountedObject {
 public:
  static const ClassTagDecl Tag;
  /// Writes `length` bytes; returns how many were written.
  virtual unsigned int writeBytes(const void* data, unsigned int length) = 0;

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;
};

class TREL_HOST_API iByteInputStream : public virtual CountedObject {
 public:
  static const ClassTagDecl Tag;
  /// Reads up to `length` bytes; returns how many were delivered, fewer meaning the end.
  virtual unsigned int readBytes(void* buffer, unsigned int length) = 0;

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;
};

}  // namespace trel
