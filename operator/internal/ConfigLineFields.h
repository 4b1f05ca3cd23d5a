// Where the four fields of a configuration line lie, by the one rule that the factory's field
// split and the piece reader share: the reader takes the fields as texts of known length, without
// copying them into field buffers first.
#pragma once

#include <array>
#include <cstddef>

struct ConfigFieldSpan {
  std::size_t start = 0;
  std::size_t length = 0;
};

using ConfigFieldSpans = std::array<ConfigFieldSpan, 4>;

/// Cuts the first `n` characters of `line` (n > 0, the length of its text) at ";" and line feeds
/// into its first four fields; a trailing line feed is not part of the last field. False for
/// fewer than four fields, or when a field or a position looked at does not fit in a field
/// buffer of `bufferSize` bytes.
bool cutConfigFields(const char* line, std::size_t n, std::size_t bufferSize,
                     ConfigFieldSpans& fields);
