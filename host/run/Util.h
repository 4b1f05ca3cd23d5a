// Small text utilities of the host.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/core/Export.h"

namespace trel::util {

/// Splits `text` at every character that appears in `separators` and puts the items into
/// `items`, in their order of appearance; whatever `items` held before is removed. Items are
/// taken exactly as they stand: spaces around them are kept. When `dropEmptyItems` is true,
/// items without characters (two separators in a row, a separator at either end, an empty text)
/// are left out; when it is false they are kept as empty strings. A null text gives no items; a
/// null or empty separator list gives the whole text as one item.
TREL_HOST_API void singleStringToMultipleStrings(const unsigned short* text,
                                                 const unsigned short* separators,
                                                 Array<BaseString<unsigned short>>& items,
                                                 bool dropEmptyItems);

}  // namespace trel::util
