// Texts that come from file names are bytes, which need not be UTF-8: how the tools keep them
// as they are in host texts and file names, and show them faithfully in reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trel::run {

/// Host units of a byte text, zero-terminated: UTF-8 sequences become their UTF-16 units, and
/// every byte that is not part of one becomes the unpaired unit 0xDC00 + byte, so that
/// bytesOfUnits gives the very bytes back.
std::vector<unsigned short> unitsOfBytes(std::string_view bytes);

/// The bytes of a host text: UTF-16 as UTF-8, an unpaired unit 0xDC80 to 0xDCFF as the byte it
/// stands for, any other unpaired unit as U+FFFD.
std::string bytesOfUnits(const unsigned short* units);

/// The bytes with every one that is not part of a UTF-8 sequence written as "\xNN": valid UTF-8
/// that still shows what the bytes were.
std::string escapedBytes(std::string_view bytes);

/// The bytes as a terminal may show them: control characters other than the line end and the
/// tab (C0, DEL and C1, ESC among them) and bytes that are not UTF-8 written as "\xNN", so that
/// no text from outside can move the cursor, retitle or clear the terminal.
std::string terminalText(std::string_view bytes);

/// True when every byte is part of a UTF-8 sequence, so that escapedBytes left the text as it is.
bool isUtf8(std::string_view bytes);

/// The bytes as lower-case hexadecimal digits, two a byte: the exact form of a text that is not
/// UTF-8, whose escapedBytes form a UTF-8 text holding the same characters would share.
std::string hexBytes(std::string_view bytes);

/// The bytes in double quotes, with \", \\, \n, \r, \t, \u00NN for other control characters and
/// \xNN for bytes that are not UTF-8.
std::string quotedText(std::string_view bytes);

/// A name as a report line shows it: as it is when it is UTF-8 without control characters,
/// quotes or backslashes, else as quotedText, so that no name can look like another line.
std::string displayName(std::string_view bytes);

}  // namespace trel::run
