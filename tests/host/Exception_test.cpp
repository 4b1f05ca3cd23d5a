// Host exceptions: message formatting from both format widths, appended lines, the derived
// exceptions and their messages, and rethrow keeping the dynamic type.
#include "host/core/Exception.h"

#include <functional>
#include <string>

#include "host/core/WideText.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

TEST(ExceptionFormat, FormatsPrintfStyleFromWideAndNarrowFormats) {
  // Each row holds a function that builds the exception, since argument lists of different types
  // and lengths could not share a table column otherwise.
  struct Case {
    const char* name;
    std::function<Exception()> make;
    const char* message;
  };
  // %ls and %hs name their text width outright, while a plain %s follows the width of the format.
  // A field width is a minimum: with 42, [%5i] is padded to "[   42]", but 123 in [%2i] is printed
  // whole. An 8-bit byte is taken as the character of the same number, so 0xE9 becomes the two
  // UTF-8 bytes 0xC3, 0xA9.
  const Case cases[] = {
      {"wide %ls and %hs", [] { return Exception(u"%ls and %hs"_w, u"wide"_w, "narrow"); },
       "wide and narrow"},
      {"narrow %ls and %hs", [] { return Exception("%ls and %hs", u"wide"_w, "narrow"); },
       "wide and narrow"},
      {"wide %s is wide text", [] { return Exception(u"<%s>"_w, u"w"_w); }, "<w>"},
      {"narrow %s is narrow text", [] { return Exception("<%s>", "n"); }, "<n>"},
      {"integers", [] { return Exception(u"%i %d %u"_w, -5, 7, 4000000000u); }, "-5 7 4000000000"},
      {"hexadecimal", [] { return Exception("%x %X", 255, 0xABCu); }, "ff ABC"},
      {"width and zero padding", [] { return Exception("[%04x] [%5i] [%2i]", 0x2A, 42, 123); },
       "[002a] [   42] [123]"},
      {"character", [] { return Exception(u"%c%c"_w, 'o', 'k'); }, "ok"},
      {"percent", [] { return Exception("100%%"); }, "100%"},
      {"null texts",
       [] {
         // The casts give each null pointer the text type its conversion expects; a bare nullptr
         // carries none.
         return Exception(u"%ls|%hs"_w, static_cast<const unsigned short*>(nullptr),
                          static_cast<const char*>(nullptr));
       },
       "(null)|(null)"},
      {"unknown conversion stays", [] { return Exception("%q"); }, "%q"},
      {"text arguments are not formats", [] { return Exception(u"%ls"_w, u"50%i"_w); }, "50%i"},
      {"wide text beyond ASCII", [] { return Exception(u"%ls"_w, u"d\u00E9j\u00E0 \u20AC"_w); },
       "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC"},
      {"8-bit bytes are units of the same value", [] { return Exception("caf\xE9"); },
       "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exception e = c.make();
    // The message is available as bytes and as 16-bit text, and both must say the same.
    EXPECT_EQ(std::string(e.what()), c.message);
    EXPECT_EQ(toUtf8(e.getMessage()), c.message);
  }
}

// Copies must own their text: giving the copy a new message by assignment must leave the
// original's unchanged.
TEST(ExceptionFormat, ACopyKeepsTheMessage) {
  const Exception original("original %i", 1);
  Exception copy(original);
  EXPECT_STREQ(copy.what(), "original 1");
  copy = Exception("other");
  EXPECT_STREQ(copy.what(), "other");
  EXPECT_STREQ(original.what(), "original 1");
}

TEST(ExceptionAppend, EachAppendAddsOneLine) {
  Exception e("inner");
  // The appended text is a format with its own arguments. The line break goes in front of the new
  // line, so the message does not end in one.
  e.appendMessage(u"%ls::%ls: step %i"_w, u"Image"_w, u"read"_w, 1);
  EXPECT_STREQ(e.what(), "inner\nImage::read: step 1");
  e.appendMessage(u"outer"_w);
  EXPECT_STREQ(e.what(), "inner\nImage::read: step 1\nouter");
  // An append has to update both forms of the message, or what() and getMessage() would drift
  // apart.
  EXPECT_EQ(toUtf8(e.getMessage()), e.what());
}

TEST(ExceptionDerived, MessagesAndValuesOfTheDerivedExceptions) {
  const MemoryException memory(3, 8);
  EXPECT_STREQ(memory.what(), "Out of memory: could not allocate 3 elements of 8 bytes");
  EXPECT_EQ(memory.getCount(), 3);
  EXPECT_EQ(memory.getElementSize(), 8);

  const InvalidIndexException index(5, 2);
  EXPECT_STREQ(index.what(), "Invalid index 5 (largest valid index 2)");
  EXPECT_EQ(index.getIndex(), 5);
  EXPECT_EQ(index.getLargestValidIndex(), 2);

  // This text must not pass through the formatter. To printf, the "% u" inside it is a conversion
  // with a space flag, and there is no argument for it.
  const NotImplementedException notImplemented(u"Copying is 100% unsupported"_w);
  EXPECT_STREQ(notImplemented.what(), "Copying is 100% unsupported");
}

// The most derived host exception type that catches what `e.rethrow()` throws.
std::string rethrownType(const Exception& e) {
  // The derived handlers stand before the base one because the first match wins; with Exception
  // first, each type would be reported as "Exception".
  try {
    e.rethrow();
  } catch (const MemoryException&) {
    return "MemoryException";
  } catch (const InvalidIndexException&) {
    return "InvalidIndexException";
  } catch (const NotImplementedException&) {
    return "NotImplementedException";
  } catch (const Exception&) {
    return "Exception";
  }
  // Reached only if rethrow comes back without throwing. The odd name then fails the comparison in
  // the caller.
  return "returned";
}

TEST(ExceptionRethrow, RethrowKeepsTheDynamicTypeAndTheMessage) {
  struct Case {
    std::function<void()> raise;
    const char* type;
  };
  // The index pair (0, -1) is the empty collection's case: with no elements the largest valid
  // index is -1.
  const Case cases[] = {
      {[] { throw Exception("plain"); }, "Exception"},
      {[] { throw MemoryException(1, 2); }, "MemoryException"},
      {[] { throw InvalidIndexException(0, -1); }, "InvalidIndexException"},
      {[] { throw NotImplementedException(u"no"_w); }, "NotImplementedException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    try {
      c.raise();
      FAIL() << "did not throw";
    } catch (Exception& e) {
      // Appending before the rethrow shows that the changed message travels on, not just the one
      // given at construction. The reference is to the base type, so the true type is no longer
      // visible here.
      e.appendMessage(u"appended"_w);
      EXPECT_EQ(rethrownType(e), c.type);
      // A second rethrow of the same object checks the message, since rethrownType reports only
      // the type.
      try {
        e.rethrow();
      } catch (const Exception& again) {
        EXPECT_EQ(std::string(again.what()), std::string(e.what()));
      }
    }
  }
}

}  // namespace
}  // namespace trel
