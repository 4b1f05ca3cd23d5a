// The class text of the error lines the component's sources append.
#pragma once

#include "host/core/WideText.h"

namespace trel::imaging {

/// The class text of every error line the component appends.
inline constexpr const unsigned short* ComponentClassText = u"AbstractImagingComponent"_w;

}  // namespace trel::imaging
