// What every test uses: the exact-message exception assertion, 16-bit text helpers and the
// host's observation hooks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "containers/BaseString.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "tests/support/HostHooks.h"

namespace trel::test {

/// Runs `body` and checks that it throws exactly E (or a type derived from it) whose whole
/// message, as UTF-8, is `message`.
template <class E = Exception>
::testing::AssertionResult throwsWithMessage(const std::function<void()>& body,
                                             const std::string& message) {
  try {
    body();
  } catch (const E& e) {
    if (message == e.what()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "message was\n  \"" << e.what() << "\"\nexpected\n  \"" << message << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "threw another type: " << e.what();
  } catch (...) {
    return ::testing::AssertionFailure() << "threw a non-standard exception";
  }
  return ::testing::AssertionFailure() << "did not throw";
}

/// A 16-bit host string from UTF-8.
inline BaseString<unsigned short> wide(const std::string& utf8) {
  const auto units = fromUtf8(utf8);
  return BaseString<unsigned short>(units.data());
}

/// UTF-8 of a host string ("<absent>" for an absent one).
inline std::string utf8(const BaseString<unsigned short>& text) {
  return text.isAbsent() ? std::string("<absent>") : toUtf8(text.c_str());
}

}  // namespace trel::test

#define EXPECT_THROW_MESSAGE(statement, Type, message) \
  EXPECT_TRUE(::trel::test::throwsWithMessage<Type>([&] { statement; }, message))
