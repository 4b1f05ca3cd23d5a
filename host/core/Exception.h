// Host exceptions: thrown by value, caught by reference, each level of wrapping adding one line.
#pragma once

#include <cstdarg>
#include <exception>
#include <string>
#include <vector>

#include "host/core/Export.h"

namespace trel {

/// printf-style formatting of host texts. Both format widths understand %ls (16-bit text),
/// %hs (8-bit text), %s (text of the format's own width), %c, %i, %d, %u, %x, %X, %p and %%,
/// with an optional width and '0' flag for the numbers. A null text prints as "(null)".
TREL_HOST_API std::vector<unsigned short> formatWide(const unsigned short* format, va_list args);
TREL_HOST_API std::vector<unsigned short> formatNarrow(const char* format, va_list args);

class TREL_HOST_API Exception : public std::exception {
 public:
  Exception(const unsigned short* format, ...);
  Exception(const char* format, ...);
  Exception(const Exception& other);
  Exception& operator=(const Exception& other);
  ~Exception() override;

  /// Throws this exception again with its own dynamic type.
  virtual void rethrow() const;

  /// Appends one formatted line to the message.
  void appendMessage(const unsigned short* format, ...);

  /// The whole message, lines separated by '\n', zero-terminated.
  const unsigned short* getMessage() const { return m_message.data(); }
  /// The whole message as UTF-8.
  const char* what() const noexcept override { return m_utf8.c_str(); }
  /// The message as it was raised, as UTF-8, without the lines the levels that wrapped it
  /// appended: what went wrong, where what() also says through which calls.
  const std::string& cause() const noexcept { return m_cause; }

 protected:
  struct FromText {};
  Exception(FromText, std::vector<unsigned short> message);

 private:
  void setMessage(std::vector<unsigned short> message);

  std::vector<unsigned short> m_message;
  std::string m_utf8;
  std::string m_cause;
};

/// Storage could not be had: the element count asked for and the element size. Both are sizes,
/// so the message shows them as unsigned values: a capacity above the largest int still reads
/// as the number asked for.
class TREL_HOST_API MemoryException : public Exception {
 public:
  MemoryException(int count, int elementSize);
  void rethrow() const override;
  int getCount() const { return m_count; }
  int getElementSize() const { return m_elementSize; }

 private:
  int m_count;
  int m_elementSize;
};

/// A bad index: the index and the largest valid index.
class TREL_HOST_API InvalidIndexException : public Exception {
 public:
  InvalidIndexException(int index, int largestValidIndex);
  void rethrow() const override;
  int getIndex() const { return m_index; }
  int getLargestValidIndex() const { return m_largest; }

 private:
  int m_index;
  int m_largest;
};

/// An operation that this class does not support.
class TREL_HOST_API NotImplementedException : public Exception {
 public:
  explicit NotImplementedException(const unsigned short* text);
  void rethrow() const override;
};

}  // namespace trel
