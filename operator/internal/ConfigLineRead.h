// The configuration reader's one read of a piece, shared by the factory's line read and the
// piece reader, which also needs to know how many bytes the read stored.
#pragma once

#include <cstdio>

/// Reads at most `bufferSize` - 2 characters, stopping after a line feed, as the standard line
/// read does, and drops a carriage return before the line feed. `length` receives the length of
/// the text (up to the first NUL byte), `stored` the number of bytes stored before the
/// terminating zero. False, with an empty buffer, at the end of the file or on a read error.
bool readConfigPiece(std::FILE* file, char* buffer, int bufferSize, int& length, int& stored);
