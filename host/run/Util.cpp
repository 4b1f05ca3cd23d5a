// Small text utilities of the host.
#include "host/run/Util.h"

namespace trel::util {

namespace {

bool isSeparator(unsigned short unit, const unsigned short* separators) {
  // A null list matches nothing. The list ends at its first zero, so zero itself can never act as
  // a separator.
  if (separators == nullptr) return false;
  for (const unsigned short* s = separators; *s != 0; ++s) {
    if (*s == unit) return true;
  }
  return false;
}

void addItem(Array<BaseString<unsigned short>>& items, const unsigned short* start, int length,
             bool dropEmptyItems) {
  if (length == 0 && dropEmptyItems) return;
  items.append(BaseString<unsigned short>(start, length));
}

}  // namespace

void singleStringToMultipleStrings(const unsigned short* text, const unsigned short* separators,
                                   Array<BaseString<unsigned short>>& items, bool dropEmptyItems) {
  // Emptied ahead of the null test, so that a null text leaves no earlier items behind.
  items.clear();
  if (text == nullptr) return;
  const unsigned short* start = text;
  const unsigned short* p = text;
  for (; *p != 0; ++p) {
    if (!isSeparator(*p, separators)) continue;
    addItem(items, start, static_cast<int>(p - start), dropEmptyItems);
    start = p + 1;
  }
  // The loop stores an item only on meeting a separator, so the last one is stored here. For
  // "a,,b" split at ",", the loop adds "a" and an empty item, and this call adds "b".
  addItem(items, start, static_cast<int>(p - start), dropEmptyItems);
}

}  // namespace trel::util
