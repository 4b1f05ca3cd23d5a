// Allocation-failure sweeps over array and string growth: whichever allocation fails, the
// operation raises trel::MemoryException and the container is exactly as it was before that
// operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/nodes/Node.h"
#include "tests/support/AllocationSweep.h"
#include "tests/support/TestSupport.h"

namespace {

using trel::Array;
using trel::BaseString;
using trel::Ptr;
using trel::test::ArmedRun;
using trel::test::runFailingAllocation;
using trel::test::sweepAllocations;
using WideString = BaseString<unsigned short>;
using NarrowString = BaseString<char>;

std::string describeElement(int value) {
  return std::to_string(value);
}
// The reference count is part of the text, so a failed operation that kept or dropped a reference
// changes the description even when the same nodes are in place.
std::string describeElement(const Ptr<trel::iNode>& node) {
  if (!node) return "null";
  return trel::toUtf8(node->getName()) + "#" + std::to_string(node->getReferenceCount());
}
std::string describeElement(const WideString& text) {
  return trel::test::utf8(text);
}

// The descriptions take nothing from the host allocator, so that they can run between the
// steps of a sweep.

/// Count, capacity, storage and every element: what "as it was" compares.
template <class T>
std::string describe(const Array<T>& array) {
  // Three ints with capacity 5 read "3/5 storage: 0 3 6". Having the capacity in the text exposes
  // a growth that failed after recording its new size. The storage shows just as present or not,
  // so a changed address goes unnoticed.
  std::string text = std::to_string(array.getCount()) + "/" + std::to_string(array.getCapacity()) +
                     (array.getData() == nullptr ? " no storage:" : " storage:");
  for (const T& element : array) text += " " + describeElement(element);
  return text;
}

/// Absence, every unit, the length and the capacity.
template <class T>
std::string describe(const BaseString<T>& text) {
  // Kept apart from a string of length 0, so a failure that turns an absent string into an empty
  // one is caught.
  if (text.isAbsent()) return "<absent>";
  std::string units;
  // Units are written as numbers: "abc" starts with "97,98,99,".
  for (int i = 0; i < text.length(); ++i) units += std::to_string(text[i]) + ",";
  return units + " length " + std::to_string(text.length()) + " capacity " +
         std::to_string(text.capacity());
}

/// Runs the steps in order, `k`-th allocation failing. A failing step must raise
/// MemoryException and leave `subject` as `describe` saw it before that step; the steps after
/// it are not run. Returns whether the allocation was made to fail.
template <class Subject>
bool runSteps(std::uint64_t k, const Subject& subject,
              const std::vector<std::function<void()>>& steps, const std::string& expectedAtEnd) {
  // Declared outside the armed call so that it outlives the exception.
  std::string before;
  const ArmedRun run = runFailingAllocation(k, [&] {
    for (const auto& step : steps) {
      // Taken anew before each step: if the fifth step fails, the subject must match its state
      // after four, not its state at the start.
      before = describe(subject);
      step();
    }
  });
  if (run.failed) {
    EXPECT_TRUE(run.threwMemoryException()) << run.message();
    EXPECT_EQ(describe(subject), before);
  } else {
    // Without a failure all steps have run, and the result must equal that of a run with no
    // failure armed.
    EXPECT_FALSE(run.error) << run.message();
    EXPECT_EQ(describe(subject), expectedAtEnd);
  }
  return run.failed;
}

/// Elements for the array sweeps: plain values, counted references (whose counts must come
/// back) and strings (whose copies allocate as well).
template <class T>
struct Elements;
template <>
struct Elements<int> {
  int make(int i) { return i * 3; }
};
template <>
struct Elements<Ptr<trel::iNode>> {
  Elements() {
    for (int i = 0; i < 4; ++i) {
      nodes[i] = trel::Node::newInstance();
      nodes[i]->setName(trel::test::wide("n" + std::to_string(i)).c_str());
    }
  }
  // Four nodes serve all indexes, so a node is held several times. Node 0 is in `nodes`, once in
  // the fixture's target and three times in its source (12, 16 and 20), and each of these holders
  // counts.
  Ptr<trel::iNode> make(int i) { return nodes[i % 4]; }
  Ptr<trel::iNode> nodes[4];
};
template <>
struct Elements<WideString> {
  // Called within the append step, so an allocation made for the new string can be the one that
  // fails, and the array must be unchanged then too.
  WideString make(int i) { return trel::test::wide("text " + std::to_string(i)); }
};

/// One growing use of an array that starts with three elements and capacity 5.
template <class T>
struct ArrayGrowth {
  const char* name;
  // The steps returned hold references to the arrays and elements passed in, so they must not be
  // run after those are gone.
  std::function<std::vector<std::function<void()>>(Array<T>&, Elements<T>&, Array<T>& source)>
      steps;
};

template <class T>
std::vector<ArrayGrowth<T>> arrayGrowths() {
  using Steps = std::vector<std::function<void()>>;
  return {{"append one at a time to 25",
           [](Array<T>& a, Elements<T>& e, Array<T>&) {
             Steps steps;
             // `i` is captured by value because the step runs after the loop has ended. Each
             // append is its own step, which gives 22 steps from 3 elements to 25.
             for (int i = 3; i < 25; ++i) steps.push_back([&a, &e, i] { a.append(e.make(i)); });
             return steps;
           }},
          {"append elements of the array itself across a growth",
           [](Array<T>& a, Elements<T>&, Array<T>&) {
             // The first two appends fill the capacity of 5, and the third must grow while its
             // argument, a[4], lies in the old storage. An append that released that storage
             // before copying the argument would read freed memory. The ints end as 0 3 6 3 0 0 6.
             return Steps{[&a] { a.append(a[1]); }, [&a] { a.append(a[0]); },
                          [&a] { a.append(a[4]); }, [&a] { a.append(a[2]); }};
           }},
          {"grow straight to 12",
           [](Array<T>& a, Elements<T>&, Array<T>&) { return Steps{[&a] { a.grow(12); }}; }},
          {"set the count to 30",
           [](Array<T>& a, Elements<T>&, Array<T>&) { return Steps{[&a] { a.setCount(30); }}; }},
          {"assign from an array of 11", [](Array<T>& a, Elements<T>&, Array<T>& source) {
             // Eleven elements do not fit in the capacity of 5, so the assignment needs new
             // storage.
             return Steps{[&a, &source] { a.assign(source); }};
           }}};
}

/// A target of three elements and capacity 5, and a source of 11, made afresh for every run.
template <class T>
struct ArrayFixture {
  ArrayFixture() {
    for (int i = 0; i < 3; ++i) target.append(elements.make(i));
    // Starts at 10, so that a half-done assignment shows: the int source holds 30 to 60, the
    // target 0 to 6.
    for (int i = 0; i < 11; ++i) source.append(elements.make(i + 10));
  }
  Elements<T> elements;
  Array<T> target;
  Array<T> source;
};

template <class T>
void sweepArrayGrowth() {
  for (const ArrayGrowth<T>& growth : arrayGrowths<T>()) {
    SCOPED_TRACE(growth.name);
    std::string expectedAtEnd;
    {
      // A first run with no failure armed supplies the expected end state, so the growth rule for
      // capacities is not written down here.
      ArrayFixture<T> f;
      for (const auto& step : growth.steps(f.target, f.elements, f.source)) step();
      expectedAtEnd = describe(f.target);
    }
    const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
      // Built before the failure is armed, so the fixture's own allocations are not among those
      // swept.
      ArrayFixture<T> f;
      return runSteps(k, f.target, growth.steps(f.target, f.elements, f.source), expectedAtEnd);
    });
    // A growth that allocated nothing would pass without testing any failure.
    EXPECT_GT(allocations, 0u);
  }
}

TEST(ArrayAllocationFailure, PlainElementsStayAsTheyWere) {
  sweepArrayGrowth<int>();
}

TEST(ArrayAllocationFailure, CountedElementsKeepTheirReferenceCounts) {
  sweepArrayGrowth<Ptr<trel::iNode>>();
}

TEST(ArrayAllocationFailure, StringElementsStayAsTheyWere) {
  sweepArrayGrowth<WideString>();
}

TEST(ArrayAllocationFailure, AFailedCopyLeavesTheSourceAlone) {
  Elements<WideString> elements;
  Array<WideString> source;
  for (int i = 0; i < 7; ++i) source.append(elements.make(i));
  const std::string expected = describe(source);
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
    const ArmedRun run = runFailingAllocation(k, [&] { Array<WideString> copy(source); });
    EXPECT_TRUE(!run.failed || run.threwMemoryException()) << run.message();
    EXPECT_EQ(describe(source), expected);
    return run.failed;
  });
  // The storage, then one buffer per element.
  EXPECT_EQ(allocations, 8u);
}

/// One growing use of a string.
template <class T>
struct StringGrowth {
  const char* name;
  const char* start;  ///< null: an absent string
  std::function<std::vector<std::function<void()>>(BaseString<T>&)> steps;
};

template <class T>
BaseString<T> text(const char* ascii) {
  BaseString<T> result;
  // The default-constructed string is the absent one, which differs from the string made from "".
  if (ascii == nullptr) return result;
  // The text passes through a narrow string, so one ASCII literal serves both character types.
  return BaseString<T>(BaseString<char>(ascii).c_str());
}

template <class T>
std::vector<StringGrowth<T>> stringGrowths() {
  using Steps = std::vector<std::function<void()>>;
  return {
      {"append one character at a time to 70", "abc",
       [](BaseString<T>& s) {
         Steps steps;
         for (int i = 3; i < 70; ++i) {
           // Carries on the alphabet from "abc": i = 3 adds 'd' and i = 26 starts again at 'a'.
           // The 67 steps end at length 70.
           steps.push_back([&s, i] { s.append(static_cast<T>('a' + i % 26)); });
         }
         return steps;
       }},
      {"append the string to itself until it holds 96", "abcdefghijkl",
       [](BaseString<T>& s) {
         Steps steps;
         // Doubles the length from 12 to 24, 48 and 96. Source and target are one string, so
         // append must cope with its source changing length and moving to a new buffer.
         for (int i = 0; i < 3; ++i) steps.push_back([&s] { s.append(s); });
         return steps;
       }},
      {"append a part of itself", "0123456789abcdef",
       [](BaseString<T>& s) { return Steps{[&s] { s.append(s.c_str() + 4, 10); }}; }},
      {"assign a longer text", "short",
       [](BaseString<T>& s) {
         // The temporary is made inside the step, so its allocations are swept as well; when one
         // of them fails, `s` has not been touched yet.
         return Steps{[&s] { s.assign(text<T>("a text that needs a buffer of 64 units").c_str()); },
                      [&s] {
                        s = text<T>(
                            "and one that needs one of a hundred and twenty-eight "
                            "units, being longer than sixty-four units");
                      }};
       }},
      {"cut to a longer length keeping the text", "kept",
       [](BaseString<T>& s) {
         // Two growths in a row: the second must keep the text from a buffer that the first has
         // already replaced.
         return Steps{[&s] { s.cut(40); }, [&s] { s.cut(200); }};
       }},
      {"cut to a longer length discarding the text", "dropped",
       [](BaseString<T>& s) { return Steps{[&s] { s.cut(40, true); }}; }},
      {"an absent string gains a buffer", nullptr,
       [](BaseString<T>& s) {
         // If the first append fails, the string must still be absent, not empty. The second
         // appends an empty string to itself.
         return Steps{[&s] { s.append(text<T>("").c_str()); }, [&s] { s.append(s); }};
       }},
      {"convert wider text in", "old",
       [](BaseString<T>& s) {
         return Steps{[&s] {
           const unsigned short wideText[] = {'w', 'i', 'd', 'e', ' ', 't', 'e', 'x',
                                              't', ' ', 'o', 'f', ' ', '2', '2', ' ',
                                              'u', 'n', 'i', 't', 's', '!', 0};
           const char narrowText[] = "narrow text of 22 chr!";
           // Each character type takes its text from the other one, so both sweeps go through a
           // real conversion. Both texts have 22 units, far more than the three of "old".
           if constexpr (std::is_same_v<T, char>) {
             s.assignConverted(wideText);
           } else {
             s.assignConverted(narrowText);
           }
         }};
       }},
  };
}

template <class T>
void sweepStringGrowth() {
  for (const StringGrowth<T>& growth : stringGrowths<T>()) {
    SCOPED_TRACE(growth.name);
    std::string expectedAtEnd;
    {
      BaseString<T> subject = text<T>(growth.start);
      for (const auto& step : growth.steps(subject)) step();
      expectedAtEnd = describe(subject);
    }
    const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
      // Made before the failure is armed, so the sweep covers the steps alone. A null start gives
      // the absent string.
      BaseString<T> subject = text<T>(growth.start);
      return runSteps(k, subject, growth.steps(subject), expectedAtEnd);
    });
    EXPECT_GT(allocations, 0u);
  }
}

TEST(StringAllocationFailure, WideStringsStayAsTheyWere) {
  sweepStringGrowth<unsigned short>();
}

TEST(StringAllocationFailure, NarrowStringsStayAsTheyWere) {
  sweepStringGrowth<char>();
}

TEST(StringAllocationFailure, AFailedCopyLeavesTheSourceAlone) {
  const WideString source = trel::test::wide("a source of some length, more than sixteen");
  const std::string expected = describe(source);
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
    const ArmedRun run = runFailingAllocation(k, [&] { WideString copy(source); });
    EXPECT_TRUE(!run.failed || run.threwMemoryException()) << run.message();
    EXPECT_EQ(describe(source), expected);
    return run.failed;
  });
  // A copy takes a single buffer, so there is just one point at which it can fail.
  EXPECT_EQ(allocations, 1u);
}

}  // namespace
