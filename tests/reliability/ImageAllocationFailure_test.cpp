// Allocation-failure sweeps over an image: reading its header from a stream, and the child
// operations of the image as a node of the host tree. Every failure is a memory failure that
// names the operation, frees all it took and leaves a tree whose parent links agree with its
// child lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/io/MemoryStream.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"
#include "tests/support/AllocationSweep.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::Ptr;
using trel::test::ArmedRun;
using trel::test::endedInMemoryFailure;
using trel::test::runFailingAllocation;
using trel::test::sweepAllocations;
using trel::test::TestImage;

// Runs image operations again and again, each time with a different allocation made to fail, until
// one run gets through. Every attempt builds its objects afresh, arms only the operation under
// test, and then compares a text picture of the result with the one expected at that point. Header
// tests compare the text of headerOf; node tests compare Forest::describe and also walk the parent
// links. The callback given to sweepAllocations returns true after a failed run and false after a
// complete one, and the resulting count is checked against the allocations the operation should
// make.
std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
  return text;
}

/// Every header field, the arrays in full.
std::string headerOf(const TestImage& image) {
  std::vector<std::string> sizes;
  for (int size : image.getSizes()) sizes.push_back(std::to_string(size));
  std::vector<std::string> spacings;
  // std::to_string writes six decimals, so 0.125 becomes 0.125000 and -2.25 becomes -2.250000.
  // Test values that differ by less than a millionth would look equal in this text.
  for (double spacing : image.getSpacings()) spacings.push_back(std::to_string(spacing));
  return std::to_string(image.getHeaderFlag()) + " " + std::to_string(image.getBitsPerPixel()) +
         " " + std::to_string(image.getBytesPerPixel()) + " " +
         std::to_string(image.getByteAlignment()) + " " + std::to_string(image.getRowWidth()) +
         " " + std::to_string(image.getPixelType()) + " " +
         std::to_string(image.getColorSpaceType()) + " " +
         std::to_string(image.getNumberOfDimensions()) + " sizes[" + join(sizes) + "] spacings[" +
         join(spacings) + "]";
}

// Appends one element at a time. A braced list gives the compiler nothing to deduce E from, so
// such calls name it, as in arrayOf<int>({7, 7}).
template <class E>
trel::Array<E> arrayOf(const std::vector<E>& values) {
  trel::Array<E> array;
  for (E value : values) array.append(value);
  return array;
}

// Serializes one header, then reads it back with the k-th allocation failing. Each attempt starts
// from an image with old array values, so the text afterwards shows how far reading came.
TEST(HeaderAllocationFailure, EveryFailedGrowthIsAWrappedMemoryExceptionAfterTheFieldsReadSoFar) {
  // The lengths decide the number of growths: twelve sizes pass the capacities 5 and 10 and end
  // within 20, while seven spacings pass 5 and end within 10. Changing either length means
  // changing the growths table too.
  const std::vector<int> sizes = {640, 480, 3, 70000, -1, 0, 16, 17, 128, 32768, 5, 6};
  const std::vector<double> spacings = {1.0, 0.5, 0.0, -2.25, 1e300, 7.0, 0.125};
  Ptr<TestImage> source(TestImage::named(u"source"_w));
  source->setHeaderFlag(false);
  source->setBitsPerPixel(16);
  source->setBytesPerPixel(2);
  source->setByteAlignment(8);
  source->setRowWidth(1280);
  source->setPixelType(PIXEL_TYPE_UNSIGNED_SHORT);
  source->setNumberOfDimensions(12);
  source->setSizes(arrayOf(sizes));
  source->setSpacings(arrayOf(spacings));
  // Written once and shared by all attempts; each attempt opens its own input stream on these
  // bytes and so starts at the first one.
  trel::MemoryOutputStream out;
  source->serialize(out);
  const std::string full = headerOf(*source);

  // The arrays grow 5, 10, 20 as they are read: three growths of the sizes (4-byte elements),
  // then two of the spacings (8-byte elements).
  struct Growth {
    const char* message;
    unsigned int sizesRead;
    unsigned int spacingsRead;  ///< meaningful once the sizes are all read
  };
  // Row k - 1 describes the failure of allocation k. An array asks for more room only when it is
  // full, so when the growth to 10 fails, exactly five elements have been read.
  const Growth growths[] = {
      {"Out of memory: could not allocate 5 elements of 4 bytes", 0, 0},
      {"Out of memory: could not allocate 10 elements of 4 bytes", 5, 0},
      {"Out of memory: could not allocate 20 elements of 4 bytes", 10, 0},
      {"Out of memory: could not allocate 5 elements of 8 bytes", 12, 0},
      {"Out of memory: could not allocate 10 elements of 8 bytes", 12, 5},
  };
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
    Ptr<TestImage> image(TestImage::named(u"scan"_w));
    // These old values differ from the serialized ones. The first row expects no sizes at all
    // rather than 7,7, so the old array has to be gone before the first growth is tried.
    image->setSizes(arrayOf<int>({7, 7}));
    image->setSpacings(arrayOf<double>({9.0}));
    trel::MemoryInputStream in(out.getBytes());
    // Only the call inside the lambda is armed. The image, its old arrays and the stream are set
    // up before it and don't shift the numbering of the failures.
    const ArmedRun run = runFailingAllocation(k, [&] { image->deserialize(in); });
    if (!run.failed) {
      EXPECT_FALSE(run.error) << run.message();
      EXPECT_EQ(headerOf(*image), full);
      return false;
    }
    // ADD_FAILURE doesn't leave the function, so the return is what keeps growths[k - 1] within
    // the table. Returning true lets the sweep go on to its natural end.
    if (k > std::size(growths)) {
      ADD_FAILURE() << "more allocations than the array growths";
      return true;
    }
    const Growth& growth = growths[k - 1];
    EXPECT_TRUE(run.threwMemoryException());
    // The message has two lines: the cause with the size asked for, then the place that passed it
    // on, which begins with the image's own name, "scan".
    EXPECT_EQ(run.message(),
              std::string(growth.message) + "\nscan::deserialize: Travoline exception caught");
    // The fields read before the failure hold their new values, the array being read holds
    // what was read of it, and what comes after keeps its old value.
    std::vector<int> sizesRead(sizes.begin(), sizes.begin() + growth.sizesRead);
    std::vector<double> spacingsRead(spacings.begin(), spacings.begin() + growth.spacingsRead);
    Ptr<TestImage> expected(TestImage::named(u"expected"_w));
    // Takes the scalar fields from the source, since they count as read in every row. Both arrays
    // are then replaced by what this row expects.
    expected->copyHeader(source.get());
    // Set by hand, so the expectation doesn't depend on whether copyHeader carries this flag.
    expected->setHeaderFlag(false);
    expected->setSizes(arrayOf(sizesRead));
    // With k = 3 only 10 of 12 sizes are in, so the old 9.0 must still stand. With k = 4 the sizes
    // are complete and the spacings are empty; with k = 5 they hold the first five values, up to
    // 1e300.
    expected->setSpacings(growth.sizesRead < sizes.size() ? arrayOf<double>({9.0})
                                                          : arrayOf(spacingsRead));
    EXPECT_EQ(headerOf(*image), headerOf(*expected));
    return true;
  });
  // Equality shows that every row was visited and that reading the header allocates for nothing
  // but these growths.
  EXPECT_EQ(allocations, std::size(growths));
}

// The second failure is the telling one: room for one array has already been obtained when the
// other fails, and still neither array nor any scalar field may have changed.
TEST(HeaderAllocationFailure, AFailedHeaderCopyLeavesTheTargetAsItWas) {
  Ptr<TestImage> source(TestImage::named(u"source"_w));
  source->setHeaderFlag(false);
  source->setPixelType(PIXEL_TYPE_FLOAT);
  source->setNumberOfDimensions(3);
  // Six elements in each array don't fit a first growth of five, so the one-element arrays of the
  // target can't take them without allocating.
  source->setSizes(arrayOf<int>({640, 480, 3, 2, 1, 9}));
  source->setSpacings(arrayOf<double>({1.0, 0.5, 0.25, 2.0, 4.0, 8.0}));
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
    Ptr<TestImage> target(TestImage::named(u"target"_w));
    target->setSizes(arrayOf<int>({7}));
    target->setSpacings(arrayOf<double>({7.0}));
    const std::string before = headerOf(*target);
    const ArmedRun run = runFailingAllocation(k, [&] { target->copyHeader(source.get()); });
    if (run.failed) {
      EXPECT_TRUE(endedInMemoryFailure(run));
      EXPECT_EQ(headerOf(*target), before);
    } else {
      EXPECT_FALSE(run.error) << run.message();
      EXPECT_TRUE(target->hasSameHeader(*source));
    }
    return run.failed;
  });
  EXPECT_EQ(allocations, 2u) << "one growth for each array";
}

/// Three trees for the child operations: an image "parent" with children c0 to c3 (its child
/// list at full capacity, so that one more child grows it), a plain node "other" with the child
/// "moved", and a lone node "fresh".
struct Forest {
  // The initializers follow the order in which the members are declared. The tree is built before
  // any failure is armed, so these steps always run with memory available.
  Forest() : parent(TestImage::named(u"parent"_w)), other(named("other")), moved(named("moved")) {
    fresh = named("fresh");
    for (int i = 0; i < 4; ++i) parent->appendChild(named("c" + std::to_string(i)).get());
    // Gives the parent a property to carry through the operations. describe() doesn't print it, so
    // the expected texts say nothing of it.
    parent->getProperties()->setProperty(u"Kept"_w, u"yes"_w, false);
    other->appendChild(moved.get());
    moved->appendChild(named("inner").get());
  }

  static Ptr<trel::iNode> named(const std::string& name) {
    Ptr<trel::iNode> node(trel::Node::newInstance());
    node->setName(trel::test::wide(name).c_str());
    return node;
  }

  /// The trees by names, and where the two loose nodes stand.
  std::string describe() const {
    return treeOf(parent.get()) + " " + treeOf(other.get()) + " moved in " +
           parentName(moved.get()) + ", fresh in " + parentName(fresh.get());
  }

  /// Every node's parent link names the node that lists it as a child, exactly once.
  ::testing::AssertionResult linksAgree() const {
    // moved and fresh are walked as roots of their own because an operation can leave either
    // outside both trees. While moved hangs below another root its subtree is simply checked
    // twice.
    for (const trel::iNode* root : {static_cast<const trel::iNode*>(parent.get()),
                                    static_cast<const trel::iNode*>(other.get()),
                                    static_cast<const trel::iNode*>(moved.get()),
                                    static_cast<const trel::iNode*>(fresh.get())}) {
      if (auto result = linksAgreeBelow(root); !result) return result;
      const trel::iNode* up = root->findParent();
      if (up == nullptr) continue;
      // The walk downwards proves that listed children know their parent. This count proves the
      // other direction: 0 means a node points to a parent that doesn't list it, 2 means it was
      // entered twice.
      int listed = 0;
      for (unsigned int i = 0; i < up->getNumberOfChildren(); ++i) {
        listed += up->getChildAt(i) == root;
      }
      if (listed != 1) {
        return ::testing::AssertionFailure()
               << trel::toUtf8(root->getName()) << " is listed " << listed << " times by "
               << trel::toUtf8(up->getName());
      }
    }
    return ::testing::AssertionSuccess();
  }

  Ptr<TestImage> parent;
  Ptr<trel::iNode> other;
  // Kept here as well as in the tree, so that the node can still be described and checked after a
  // failed move has left it without a parent.
  Ptr<trel::iNode> moved;
  Ptr<trel::iNode> fresh;

 private:
  // A node without children is written without parentheses, so "other(moved(inner))" turns into
  // plain "other" once its child has left.
  static std::string treeOf(const trel::iNode* node) {
    std::string text = node->getName() == nullptr ? "<unnamed>" : trel::toUtf8(node->getName());
    if (node->getNumberOfChildren() == 0) return text;
    std::vector<std::string> children;
    for (unsigned int i = 0; i < node->getNumberOfChildren(); ++i) {
      children.push_back(treeOf(node->getChildAt(i)));
    }
    return text + "(" + join(children) + ")";
  }
  static std::string parentName(const trel::iNode* node) {
    const trel::iNode* up = node->findParent();
    return up == nullptr ? "nothing" : trel::toUtf8(up->getName());
  }
  // Stops at the first child whose parent link is wrong and hands that failure up through the
  // recursion, so the message names the pair at fault.
  static ::testing::AssertionResult linksAgreeBelow(const trel::iNode* node) {
    for (unsigned int i = 0; i < node->getNumberOfChildren(); ++i) {
      const trel::iNode* child = node->getChildAt(i);
      if (child->findParent() != node) {
        return ::testing::AssertionFailure()
               << trel::toUtf8(child->getName()) << " does not know its parent "
               << trel::toUtf8(node->getName());
      }
      if (auto result = linksAgreeBelow(child); !result) return result;
    }
    return ::testing::AssertionSuccess();
  }
};

// For each case the sweep accepts the finished tree after success, and after a failure either the
// starting tree or the one detached state the case allows.
TEST(ImageNodeAllocationFailure, ChildOperationsFailWholeOrLeaveTheMovedNodeDetached) {
  struct Case {
    const char* name;
    const char* context;  ///< the operation's line in the message
    std::function<void(Forest&)> operation;
    /// The trees after success, and after a failure that left the moved node detached ("" when
    /// the operation moves nothing).
    const char* after;
    const char* detached;
    // How many allocations the operation makes in full. With 0, the first run already completes
    // and no failure is ever injected.
    unsigned int allocations;
  };
  const char* const kBefore =
      "parent(c0,c1,c2,c3) other(moved(inner)) moved in other, fresh in nothing";
  // Adding a fifth child to the full list of four costs one growth. Replacing a child or moving
  // one within the list needs no further slot, hence 0. Bringing in a node from "other" takes it
  // out there first, so a failed growth can leave it in neither tree.
  const Case cases[] = {
      {"append a lone node", "appendChild", [](Forest& f) { f.parent->appendChild(f.fresh.get()); },
       "parent(c0,c1,c2,c3,fresh) other(moved(inner)) moved in other, fresh in parent", "", 1},
      {"append a node of another tree", "appendChild",
       [](Forest& f) { f.parent->appendChild(f.moved.get()); },
       "parent(c0,c1,c2,c3,moved(inner)) other moved in parent, fresh in nothing",
       "parent(c0,c1,c2,c3) other moved in nothing, fresh in nothing", 1},
      {"insert a lone node", "insertChildBefore",
       [](Forest& f) { f.parent->insertChildBefore(f.fresh.get(), f.parent->getChildAt(2)); },
       "parent(c0,c1,fresh,c2,c3) other(moved(inner)) moved in other, fresh in parent", "", 1},
      {"insert a node of another tree", "insertChildBefore",
       [](Forest& f) { f.parent->insertChildBefore(f.moved.get(), f.parent->getChildAt(0)); },
       "parent(moved(inner),c0,c1,c2,c3) other moved in parent, fresh in nothing",
       "parent(c0,c1,c2,c3) other moved in nothing, fresh in nothing", 1},
      {"replace a child by a node of another tree", "replaceChild",
       [](Forest& f) { f.parent->replaceChild(f.parent->getChildAt(3), f.moved.get()); },
       "parent(c0,c1,c2,moved(inner)) other moved in parent, fresh in nothing", "", 0},
      {"move a child to the end", "appendChild",
       [](Forest& f) { f.parent->appendChild(f.parent->getChildAt(0)); },
       "parent(c1,c2,c3,c0) other(moved(inner)) moved in other, fresh in nothing", "", 0},
      {"remove children", "removeChild",
       [](Forest& f) {
         // Removes c1 by node and then index 0, which is c0, leaving c2 and c3.
         f.parent->removeChild(f.parent->getChildAt(1));
         f.parent->removeChildAt(0);
       },
       "parent(c2,c3) other(moved(inner)) moved in other, fresh in nothing", "", 0},
      {"remove all children", "removeAllChildren", [](Forest& f) { f.parent->removeAllChildren(); },
       "parent other(moved(inner)) moved in other, fresh in nothing", "", 0},
      {"find children by name", "findChildrenByName",
       [](Forest& f) {
         // Created inside the operation, so the room it needs for its single entry is the
         // allocation that this case counts.
         trel::NodeReferenceSet found;
         f.parent->findChildrenByName(u"C3"_w, found);
         // Asking for "C3" has to find c3, whatever the case of the letters. A wrong count is
         // thrown, which surfaces as run.error in the run that completes.
         if (found.getCount() != 1) throw std::logic_error("C3 not found");
       },
       kBefore, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
      // A failed attempt may have detached a node, so the next one can't reuse its trees.
      Forest forest;
      EXPECT_EQ(forest.describe(), kBefore);
      const ArmedRun run = runFailingAllocation(k, [&] { c.operation(forest); });
      // Checked before the branch, because the links have to agree after success and failure
      // alike.
      EXPECT_TRUE(forest.linksAgree());
      if (!run.failed) {
        EXPECT_FALSE(run.error) << run.message();
        EXPECT_EQ(forest.describe(), c.after);
        return false;
      }
      EXPECT_TRUE(endedInMemoryFailure(run));
      const std::string line = std::string("NodeImpl::") + c.context;
      const std::string message = run.message();
      // Two forms are accepted: the operation's line below the message of an inner failure, or
      // that line alone when the operation itself reports the lack of memory.
      EXPECT_TRUE(message.ends_with("\n" + line + ": Travoline exception caught") ||
                  message == line + ": Out of memory")
          << message;
      const std::string state = forest.describe();
      // A case without a detached text accepts only the starting tree here. The fresh node has no
      // such state, since it begins without a parent.
      EXPECT_TRUE(state == kBefore || (*c.detached != 0 && state == c.detached)) << state;
      return true;
    });
    EXPECT_EQ(allocations, c.allocations);
  }
}

// Here the tree after a failure isn't pinned down: a partly done copy is accepted as long as the
// error is a memory failure and the links agree.
TEST(ImageNodeAllocationFailure, CopyingAndFillingNodesFailWithoutLeaksOrBrokenLinks) {
  struct Case {
    const char* name;
    std::function<void(Forest&)> operation;
  };
  const Case cases[] = {
      {"assign another tree to the image",
       [](Forest& f) { f.parent->assignFromNode(f.other.get(), true); }},
      {"give the image a value", [](Forest& f) { f.parent->setValue(trel::StringValue(u"v"_w)); }},
      {"query the image", [](Forest& f) {
         trel::NodeReferenceSet found;
         f.parent->query(u"c3"_w, 0, found);
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
      Forest forest;
      const ArmedRun run = runFailingAllocation(k, [&] { c.operation(forest); });
      EXPECT_TRUE(forest.linksAgree());
      if (run.failed) {
        EXPECT_TRUE(endedInMemoryFailure(run));
      } else {
        EXPECT_FALSE(run.error) << run.message();
      }
      return run.failed;
    });
    // Guards against an empty sweep: at 0 no failure would have been injected and the checks above
    // would have tested only success. The exact number is left open.
    EXPECT_GT(allocations, 0u);
  }
}

}  // namespace
