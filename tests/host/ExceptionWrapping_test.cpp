// The three-handler wrapping: host exceptions gain one line and keep their type, allocation
// failures and anything else become host exceptions, results pass through.
#include "host/core/ExceptionWrapping.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Checks how the two wrapping forms turn whatever a body throws into a host exception that names
// the place. The class form labels a failure with a class and a method, the single form with one
// name, and these two helpers fix the labels so that the tables can treat both forms alike.
// Wrappers can be nested, each adding its line on the way out, while the original cause stays
// readable on its own. A body that does not throw runs once and its result is handed back.
void inClassForm(const std::function<void()>& body) {
  wrapClassForm(u"Image"_w, u"read"_w, body);
}

void inSingleForm(const std::function<void()>& body) {
  wrapSingleForm(u"storeImage"_w, body);
}

TEST(ExceptionWrapping, EachFormNamesItsContextForEveryKindOfFailure) {
  struct Case {
    const char* name;
    std::function<void(const std::function<void()>&)> wrap;
    std::function<void()> body;
    const char* message;
  };
  // A host exception keeps its own text and gains the context on a second line. For other failures
  // the text is replaced, so "boom" does not appear in the expected messages, and a thrown int is
  // handled like an unknown exception.
  const Case cases[] = {
      {"class form, host exception", inClassForm, [] { throw Exception("inner"); },
       "inner\nImage::read: Travoline exception caught"},
      {"class form, allocation", inClassForm, [] { throw std::bad_alloc(); },
       "Image::read: Out of memory"},
      {"class form, other", inClassForm, [] { throw std::runtime_error("boom"); },
       "Image::read: Severe error caught"},
      {"class form, not an exception class", inClassForm, [] { throw 42; },
       "Image::read: Severe error caught"},
      {"single form, host exception", inSingleForm, [] { throw Exception("inner"); },
       "inner\nstoreImage: Travoline exception caught"},
      {"single form, allocation", inSingleForm, [] { throw std::bad_alloc(); },
       "storeImage: Out of memory"},
      {"single form, other", inSingleForm, [] { throw std::logic_error("boom"); },
       "storeImage: Severe error caught"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW_MESSAGE(c.wrap(c.body), Exception, c.message);
  }
}

// The cause excludes the lines added by wrappers but may itself span lines, so it cannot be found
// by cutting what() at the first line break. For an allocation failure there is no earlier host
// message, and the first wrapped text becomes the cause.
TEST(ExceptionWrapping, TheCauseIsTheMessageAsRaisedThroughEveryLevelAndCopy) {
  const struct {
    const char* name;
    std::function<void()> raise;
    const char* cause;
  } cases[] = {
      {"two levels", [] { inSingleForm([] { inClassForm([] { throw Exception("inner"); }); }); },
       "inner"},
      {"a subclass", [] { inClassForm([] { throw InvalidIndexException(4, 1); }); },
       "Invalid index 4 (largest valid index 1)"},
      {"a cause of two lines", [] { inClassForm([] { throw Exception("first\nsecond"); }); },
       "first\nsecond"},
      {"an allocation failure", [] { inClassForm([] { throw std::bad_alloc(); }); },
       "Image::read: Out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.raise();
      // FAIL returns from the test, so a case that raises nothing cannot pass unnoticed.
      FAIL() << "did not throw";
    } catch (const Exception& e) {
      EXPECT_EQ(e.cause(), c.cause);
      const Exception copy(e);
      EXPECT_EQ(copy.cause(), c.cause);
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // prefix test.
      EXPECT_EQ(std::string(e.what()).rfind(c.cause, 0), 0u) << "what() starts with the cause";
    }
  }
}

TEST(ExceptionWrapping, AHostExceptionKeepsItsTypeAndValues) {
  try {
    inClassForm([] { throw InvalidIndexException(4, 1); });
    FAIL() << "did not throw";
  } catch (const InvalidIndexException& e) {
    EXPECT_STREQ(e.what(),
                 "Invalid index 4 (largest valid index 1)\nImage::read: Travoline "
                 "exception caught");
    EXPECT_EQ(e.getIndex(), 4);
    EXPECT_EQ(e.getLargestValidIndex(), 1);
  }
}

TEST(ExceptionWrapping, NestedLevelsAppendInnermostFirst) {
  // The inner wrapper sees the exception first, so Image::read stands above storeImage, and the
  // type is still MemoryException after two levels.
  EXPECT_THROW_MESSAGE(inSingleForm([] { inClassForm([] { throw MemoryException(2, 4); }); }),
                       MemoryException,
                       "Out of memory: could not allocate 2 elements of 4 bytes\n"
                       "Image::read: Travoline exception caught\n"
                       "storeImage: Travoline exception caught");
}

TEST(ExceptionWrapping, TheBodysResultPassesThrough) {
  EXPECT_EQ(wrapClassForm(u"Image"_w, u"width"_w, [] { return 640; }), 640);
  const std::string text = wrapSingleForm(u"name"_w, [] { return std::string("node"); });
  EXPECT_EQ(text, "node");
  int calls = 0;
  // A body without a result is accepted too, and the counter shows that it is run exactly once.
  wrapSingleForm(u"count"_w, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace trel
