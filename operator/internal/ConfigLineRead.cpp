// One read of a configuration piece.
#include "operator/internal/ConfigLineRead.h"

#include <stdio.h>

#include <algorithm>
#include <cstring>

namespace {

/// Copies what the stream has read ahead, at most `room` characters and up to a line feed, into
/// `to`, and tells whether a line feed was copied. One search and one copy for a piece instead
/// of a call per character; the stream's position moves past exactly the characters copied, as
/// a character read would move it. Where the C library keeps its buffer to itself nothing is
/// read ahead, and the reader takes one character at a time.
std::size_t takeReadAhead(std::FILE* file, char* to, std::size_t room, bool& lineEnded) {
  lineEnded = false;
#if defined(__GLIBC__)
  const char* from = file->_IO_read_ptr;
  if (from >= file->_IO_read_end) return 0;
  std::size_t n = std::min(room, static_cast<std::size_t>(file->_IO_read_end - from));
  if (const void* feed = std::memchr(from, '\n', n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(feed) - from) + 1;
    lineEnded = true;
  }
  std::memcpy(to, from, n);
  file->_IO_read_ptr += n;
  return n;
#else
  (void)file;
  (void)to;
  (void)room;
  return 0;
#endif
}

/// The stream's error flag, without taking its lock where the C library allows.
bool streamFailed(std::FILE* file) {
#if defined(__GLIBC__)
  return ferror_unlocked(file) != 0;
#else
  return std::ferror(file) != 0;
#endif
}

/// Reads at most `limit` characters, stopping after a line feed; the number stored.
int readCharacters(std::FILE* file, char* buffer, int limit) {
  int stored = 0;
  while (stored < limit) {
    bool lineEnded = false;
    stored += static_cast<int>(
        takeReadAhead(file, buffer + stored, static_cast<std::size_t>(limit - stored), lineEnded));
    if (lineEnded || stored == limit) break;
    // Nothing more read ahead: one character makes the stream read on. The file is this
    // reader's own, so it is taken without the stream's lock.
    const int c = getc_unlocked(file);
    if (c == EOF) break;
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return stored;
}

/// As text mode reads it: a carriage return right before a line feed is not part of the line,
/// and neither is one that ends the file. A piece read whole ends in "\r\n"; a piece that ends
/// in "\r" was cut at `limit` characters or ends the file, and what follows it decides.
void dropCarriageReturn(std::FILE* file, char* buffer, int& stored, int limit) {
  if (stored >= 2 && buffer[stored - 2] == '\r' && buffer[stored - 1] == '\n') {
    buffer[stored - 2] = '\n';
    buffer[--stored] = 0;
    return;
  }
  if (stored == 0 || buffer[stored - 1] != '\r') return;
  const int next = stored == limit ? std::getc(file) : EOF;
  if (next == '\n') {
    buffer[stored - 1] = '\n';
  } else if (next == EOF) {
    buffer[--stored] = 0;
  } else {
    std::ungetc(next, file);
  }
}

}  // namespace

bool readConfigPiece(std::FILE* file, char* buffer, int bufferSize, int& length, int& stored) {
  length = 0;
  const int limit = bufferSize - 2;
  stored = readCharacters(file, buffer, limit);
  if (stored == 0 || streamFailed(file)) {
    stored = 0;
    buffer[0] = 0;
    return false;
  }
  buffer[stored] = 0;
  buffer[bufferSize - 1] = 0;
  dropCarriageReturn(file, buffer, stored, limit);
  length = static_cast<int>(std::strlen(buffer));
  return true;
}
