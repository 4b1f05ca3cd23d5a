// Moving values between trel::Array and the standard containers, so that a test can state an
// array in one line and compare one with EXPECT_EQ.
#pragma once

#include <initializer_list>
#include <vector>

#include "containers/Array.h"

namespace trel::test {

template <class E>
Array<E> arrayOf(std::initializer_list<E> values) {
  Array<E> array;
  for (E value : values) array.append(value);
  return array;
}

template <class E>
std::vector<E> elements(const Array<E>& array) {
  return std::vector<E>(array.begin(), array.end());
}

}  // namespace trel::test
