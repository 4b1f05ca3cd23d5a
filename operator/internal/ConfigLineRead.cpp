// One read of a configuration piece.
#include "operator/internal/ConfigLineRead.h"

#include <stdio.h>

#include <cstring>

namespace {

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
  stored = 0;
  const int limit = bufferSize - 2;
  // The file is this reader's own, so the characters are taken without the stream's lock: the
  // locking getc cost a third of the instructions of reading a configuration file.
  while (stored < limit) {
    const int c = getc_unlocked(file);
    if (c == EOF) break;
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (stored == 0 || std::ferror(file) != 0) {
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
