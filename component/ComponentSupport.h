// Small pieces the component's sources share: the class text of their error lines and the check
// for a pointer the next step must dereference.
#pragma once

#include "host/Exception.h"
#include "host/WideText.h"

namespace trel::imaging {

/// The class text of every error line the component appends.
inline constexpr const unsigned short* ComponentClassText = u"AbstractImagingComponent"_w;

/// A missing object becomes the host's null-pointer exception rather than a crash.
template <class T>
T* required(T* object) {
  if (object == nullptr) throw Exception("Cannot dereference a NULL pointer");
  return object;
}

}  // namespace trel::imaging
