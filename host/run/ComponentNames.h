// The host's names of the component callbacks, used in the messages that name a callback.
#pragma once

#include "host/core/WideText.h"

namespace trel {

inline constexpr const unsigned short* KOR_FunctionNameOnInitialize = u"onInitialize"_w;
inline constexpr const unsigned short* KOR_FunctionNameOnProcess = u"onProcess"_w;
inline constexpr const unsigned short* KOR_FunctionNameOnFinalize = u"onFinalize"_w;

}  // namespace trel
