// A text put together from pieces, kept on the stack while it is short, so that the history an
// output is given on every record costs no storage of its own.
#pragma once

#include <cstddef>

#include "containers/BaseString.h"
#include "host/properties/Value.h"

namespace trel::imaging {

/// The value's text without a copy where it is a text value (null for the absent text); any
/// other value is written into `written`, whose characters are then returned.
const unsigned short* valueText(const trel::Value& value,
                                trel::BaseString<unsigned short>& written);

class JoinedText {
 public:
  JoinedText() { m_short[0] = 0; }
  JoinedText(const JoinedText&) = delete;
  JoinedText& operator=(const JoinedText&) = delete;

  /// A null text appends nothing.
  void append(const unsigned short* text);
  void append(const trel::Value& value);
  const unsigned short* c_str() const { return m_long.isPresent() ? m_long.c_str() : m_short; }

 private:
  /// Long enough for the histories of pipelines of many steps.
  static constexpr std::size_t kShortUnits = 256;

  /// Only the units up to the terminator are ever written or read.
  unsigned short m_short[kShortUnits];
  std::size_t m_length = 0;
  /// The whole text once it no longer fits the short one.
  trel::BaseString<unsigned short> m_long;
};

}  // namespace trel::imaging
