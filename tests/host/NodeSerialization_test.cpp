// The host node format: round trips of whole trees, and refusal of truncated or malformed input.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/io/CompactCodec.h"
#include "host/io/MemoryStream.h"
#include "host/nodes/GroupNode.h"
#include "host/nodes/Node.h"
#include "host/nodes/internal/NodeSerializer.h"
#include "host/properties/Value.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestTrees.h"

namespace trel {
namespace {

using test::makeNode;
using test::utf8;
using test::wide;

// The class tag goes in front of the text so that values of different types that print alike, such
// as a string and a number, still compare as different.
std::string typeAndText(const Value& value) {
  BaseString<unsigned short> text;
  value.getString(text);
  return std::string(value.getClassTag().getText()) + ":" + utf8(text);
}

/// Everything the format carries, as one line per node, children indented.
std::string describe(const iNode& node, const std::string& indent = "") {
  // A null name is written as <absent>, which keeps it apart from an empty name; the format treats
  // the two differently.
  std::string out = indent + node.getClassTag().getText() +
                    " name=" + (node.getName() == nullptr ? "<absent>" : toUtf8(node.getName())) +
                    " value=" + typeAndText(node.getValue());
  if (node.hasProperties()) {
    const iPropertyCollection* properties = node.getProperties();
    for (unsigned int i = 0; i < properties->getNumberOfProperties(); ++i) {
      const iProperty* property = properties->getPropertyAt(i);
      out += " [" + toUtf8(property->getPropertyName()) + " " +
             typeAndText(property->getPropertyValue()) + "]";
    }
  }
  out += "\n";
  for (unsigned int i = 0; i < node.getNumberOfChildren(); ++i) {
    // Recurses once per level, so it suits the small trees compared here; the test with a million
    // levels measures depth with a loop instead.
    out += describe(*node.getChildAt(i), indent + "  ");
  }
  return out;
}

/// A tree with every value type, on nodes and on properties, and a group node inside.
Ptr<iNode> makeTree() {
  Ptr<iNode> root = makeNode("ns:record");
  // The text holds a two-byte and a three-byte UTF-8 character, so the round trip covers more than
  // ASCII.
  root->setValue(StringValue(wide("caf\xC3\xA9 \xE2\x82\xAC").c_str()));
  iPropertyCollection* properties = root->getProperties();
  properties->setProperty(u"Text"_w, u"plain"_w, false);
  properties->setProperty(u"Empty"_w, u""_w, false);
  properties->setProperty(u"Real"_w, DoubleValue(-1234.5678), false);
  properties->setProperty(u"One"_w, DoubleValue(1.0), false);
  // This number needs more than the 53 bits of precision in a double, so its last digit would be
  // lost if it passed through one on the way.
  properties->setProperty(u"Big"_w, IntegerValue(-9000000000000000001LL), false);
  properties->setProperty(u"Flag"_w, BooleanValue(true), false);
  properties->setProperty(u"Nothing"_w, NullValue(), false);
  const Ptr<IntegerArrayValue> sizes(new IntegerArrayValue());
  // The list spans both ends of the int range. The smallest int is written as a subtraction
  // because 2147483648 itself does not fit an int.
  for (int size : {640, -1, 0, 2147483647, -2147483647 - 1}) sizes->getIntegers().append(size);
  properties->setProperty(u"Sizes"_w, *sizes, false);

  const Ptr<iNode> image = makeNode("image");
  image->setValue(DoubleValue(0.1));
  image->appendChild(makeNode("mask").get());
  // Append order matters to the round-trip test, which expects the image at index 0 and the group
  // at index 1.
  root->appendChild(image.get());
  const Ptr<iNode> group(GroupNode::newInstance());
  group->setValue(BooleanValue(false));
  group->appendChild(Ptr<iNode>(Node::newInstance()).get());
  root->appendChild(group.get());
  const Ptr<iNode> empty = makeNode("");
  empty->setValue(IntegerArrayValue());
  root->appendChild(empty.get());
  return root;
}

Array<unsigned char> serialize(const iNode& node, bool withChildren = true) {
  const Ptr<MemoryOutputStream> out(new MemoryOutputStream());
  NodeSerializer::write(*out, node, withChildren);
  return out->getBytes();
}

/// Bytes laid out by hand with the format's own encodings.
class Bytes {
 public:
  // Writes the signature bytes and then the version as a compact integer. Hand-made input needs
  // both before its first node record, or reading stops before it reaches the field under test.
  Bytes& header() {
    for (unsigned char byte : NodeSerializer::kSignature) m_bytes.push_back(byte);
    return integer(NodeSerializer::kVersion);
  }
  Bytes& integer(int value) {
    unsigned char encoded[compact::kMaxIntBytes];
    // encodeInt returns how many bytes it used, and only those are appended; the buffer has room
    // for the longest encoding.
    const unsigned int n = compact::encodeInt(value, encoded);
    m_bytes.insert(m_bytes.end(), encoded, encoded + n);
    return *this;
  }
  Bytes& narrow(const std::string& text) {
    // The prefix counts bytes and no terminator follows, so an empty text is just the integer 0.
    integer(static_cast<int>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
  }
  /// The fields of a node record up to and with its property count: no name, null value.
  Bytes& bareNode(const std::string& tag, int propertyCount) {
    // After the tag, -1 is the length that marks an absent name, 0 is the type of a null value,
    // and the last integer is the property count. The child count is left to the caller:
    // bareNode("", 0).integer(0) is a complete leaf.
    return narrow(tag).integer(-1).integer(0).integer(propertyCount);
  }
  Bytes& raw(std::initializer_list<unsigned char> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
  }
  const std::vector<unsigned char>& get() const { return m_bytes; }

 private:
  std::vector<unsigned char> m_bytes;
};

void deserializeFrom(iNode& node, const std::vector<unsigned char>& bytes) {
  const Ptr<MemoryInputStream> in(
      new MemoryInputStream(bytes.data(), static_cast<unsigned int>(bytes.size())));
  node.deserialize(*in);
}

TEST(NodeSerialization, RoundTripKeepsTheWholeTree) {
  const Ptr<iNode> tree = makeTree();
  const Array<unsigned char> bytes = serialize(*tree);

  // The target starts with a name, a property and a child of its own, so the comparison fails if
  // reading merges into the old content instead of replacing it.
  const Ptr<iNode> target = makeNode("old");
  target->getProperties()->setProperty(u"Stale"_w, u"x"_w, false);
  target->appendChild(makeNode("stale child").get());
  const Ptr<MemoryInputStream> in(new MemoryInputStream(bytes));
  target->deserialize(*in);
  // The reader must stop exactly at the end of the tree, neither leaving bytes behind nor asking
  // for more.
  EXPECT_EQ(in->getRemaining(), 0u);
  EXPECT_EQ(describe(*target), describe(*tree));
  EXPECT_TRUE(target->getChildAt(1)->isA(GroupNode::Tag));
  // The parent link is not part of the description compared above, so it is checked separately.
  EXPECT_EQ(target->getChildAt(0)->findParent(), target.get());
}

TEST(NodeSerialization, SpecialRealsSurvive) {
  const Ptr<iNode> node = makeNode("n");
  node->getProperties()->setProperty(u"NaN"_w, DoubleValue(std::nan("")), false);
  node->getProperties()->setProperty(u"Zero"_w, DoubleValue(-0.0), false);
  const Ptr<iNode> copy = makeNode("copy");
  const Array<unsigned char> bytes = serialize(*node);
  deserializeFrom(*copy, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  const auto real = [&](const unsigned short* name) {
    return copy->getProperties()
        ->getProperty(name)
        ->getPropertyValue()
        .as<DoubleValue>()
        ->getDouble();
  };
  // NaN compares unequal even to itself, so it has to be tested with isnan.
  EXPECT_TRUE(std::isnan(real(u"NaN"_w)));
  EXPECT_EQ(real(u"Zero"_w), 0.0);
}

TEST(NodeSerialization, WithoutChildrenLeavesTheTargetsChildren) {
  const Ptr<iNode> tree = makeTree();
  const Ptr<MemoryOutputStream> out(new MemoryOutputStream());
  tree->as<Node>()->SerializeNode(*out, false);
  const Array<unsigned char> withChildren = serialize(*tree, true);
  // Leaving out the children must really shorten the output, not just mark them to be ignored.
  EXPECT_LT(out->getSize(), withChildren.getCount());

  const Ptr<iNode> target = makeNode("t");
  target->appendChild(makeNode("own").get());
  const Ptr<MemoryInputStream> in(new MemoryInputStream(withChildren));
  // The stream does hold three children, but the flag keeps them out of the target: it takes the
  // name of the root and retains its own child.
  target->as<Node>()->DeserializeNode(*in, false);
  EXPECT_EQ(utf8(target->getName()), "ns:record");
  EXPECT_EQ(target->getNumberOfChildren(), 1u);
  EXPECT_EQ(utf8(target->getChildAt(0)->getName()), "own");
  // The bytes of the unwanted children are still consumed, so whatever follows the tree in a
  // stream could be read next.
  EXPECT_EQ(in->getRemaining(), 0u);
}

TEST(NodeSerialization, EveryTruncationIsRefusedAndChangesNothing) {
  const Array<unsigned char> bytes = serialize(*makeTree());
  const Ptr<iNode> target = makeNode("target");
  target->getProperties()->setProperty(u"Kept"_w, u"yes"_w, false);
  target->appendChild(makeNode("child").get());
  const std::string before = describe(*target);
  // Tries each proper prefix, from no bytes up to one byte short; the full length is left out
  // because it is valid input.
  for (unsigned int length = 0; length < bytes.getCount(); ++length) {
    SCOPED_TRACE(length);
    const Ptr<MemoryInputStream> in(new MemoryInputStream(bytes.getData(), length));
    try {
      target->deserialize(*in);
      ADD_FAILURE() << "a stream cut after " << length << " bytes was accepted";
    } catch (const Exception& e) {
      const std::string message = e.what();
      // Two texts are possible because the cut can fall in different places: a compact integer
      // that ends early reports "EOF reading", while text or fixed-size data reports an unexpected
      // end.
      EXPECT_TRUE(message.rfind("EOF reading ", 0) == 0 ||
                  message.rfind("Unexpected end of node data\n", 0) == 0)
          << message;
      EXPECT_NE(message.find("\nNode format: while reading "), std::string::npos) << message;
    }
    // One target serves all lengths, so a partial change made by a failed read would show up here.
    // Reading must therefore finish before the target is altered.
    EXPECT_EQ(describe(*target), before);
  }
}

TEST(NodeSerialization, MalformedInputIsRefusedWithWhatWasBeingRead) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    std::string message;
  };
  // Each input is well formed up to one bad field, and the second line of the message must name
  // that field. A record runs tag, name, value, property count, properties, child count. For the
  // unknown value type the bytes give an empty tag, an absent name (-1) and then type 6. The huge
  // counts are followed by few bytes or none, so the reader must run out of data instead of
  // reserving room for 0x7FFFFFFF items: the array case reads one element and fails on the header
  // of the second.
  const Case cases[] = {
      {"wrong signature", Bytes().raw({'T', 'R', 'N', 'X', 4}).get(),
       "Not node format data: the signature is wrong\nNode format: while reading the signature"},
      {"unknown version", Bytes().raw({'T', 'R', 'N', 'D'}).integer(2).get(),
       "Unsupported node format version 2\nNode format: while reading the format version"},
      {"negative tag length", Bytes().header().integer(-1).get(),
       "Malformed node data: negative count -1\nNode format: while reading the class tag of a "
       "node"},
      {"negative name length", Bytes().header().narrow("").integer(-2).get(),
       "Malformed node data: text length -2\nNode format: while reading the name of a node"},
      {"unknown value type", Bytes().header().narrow("").integer(-1).integer(6).get(),
       "Malformed node data: unknown value type 6\nNode format: while reading the value of a "
       "node"},
      {"negative property count", Bytes().header().bareNode("", -3).get(),
       "Malformed node data: negative count -3\nNode format: while reading the property count"},
      {"property without a name", Bytes().header().bareNode("", 1).integer(-1).get(),
       "Malformed node data: a property without a name\nNode format: while reading the name of "
       "a property"},
      {"negative array count", Bytes().header().narrow("").integer(-1).integer(5).integer(-1).get(),
       "Malformed node data: negative count -1\nNode format: while reading the value of a node"},
      {"huge text length", Bytes().header().narrow("").integer(0x7FFFFFFF).raw({'a', 0}).get(),
       "Unexpected end of node data\nNode format: while reading the name of a node"},
      {"huge array count",
       Bytes().header().narrow("").integer(-1).integer(5).integer(0x7FFFFFFF).integer(1).get(),
       "EOF reading int header\nNode format: while reading the value of a node"},
      {"huge child count", Bytes().header().bareNode("", 0).integer(0x7FFFFFFF).get(),
       "EOF reading int header\nNode format: while reading the class tag of a node"},
      {"truncated long integer",
       Bytes().header().narrow("").integer(-1).integer(3).raw({1, 2, 3}).get(),
       "Unexpected end of node data\nNode format: while reading the value of a node"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Ptr<iNode> target = makeNode("target");
    EXPECT_THROW_MESSAGE(deserializeFrom(*target, tc.bytes), Exception, tc.message);
    // The name is an early field of a record, so an old name still in place shows that nothing was
    // stored before the failure.
    EXPECT_EQ(utf8(target->getName()), "target");
  }
}

/// The number of levels below `node`, following first children.
unsigned int depthBelow(const iNode& node) {
  unsigned int depth = 0;
  // A loop instead of recursion, because it has to follow a million levels without exhausting the
  // call stack.
  for (const iNode* level = &node; level->hasChildren(); level = level->getChildAt(0)) ++depth;
  return depth;
}

// Reading, writing and releasing the tree all have to work without one nested call per level,
// since a million of them could overflow the stack.
TEST(NodeSerialization, AMillionLevelsReadAndWriteBack) {
  constexpr unsigned int kLevels = 1000000;
  Bytes deep;
  deep.header();
  // Each record is a bare node that announces one child, so the next record is that child and the
  // nesting grows by one.
  for (unsigned int level = 0; level < kLevels; ++level) deep.bareNode("", 0).integer(1);
  // The innermost node has no children and ends the chain: 1,000,001 nodes in total, which makes
  // 1,000,000 levels below the root.
  deep.bareNode("", 0).integer(0);
  const Ptr<iNode> target = makeNode("target");
  deserializeFrom(*target, deep.get());
  EXPECT_EQ(depthBelow(*target), kLevels);

  const Array<unsigned char> written = serialize(*target);
  const Ptr<iNode> copy = makeNode("copy");
  deserializeFrom(*copy, std::vector<unsigned char>(written.begin(), written.end()));
  EXPECT_EQ(depthBelow(*copy), kLevels);
  const Array<unsigned char> again = serialize(*copy);
  // Compares the second output with the first, so a node that reading or writing altered anywhere
  // in the chain would show.
  EXPECT_TRUE(std::equal(written.begin(), written.end(), again.begin(), again.end()));
}

TEST(NodeSerialization, ManyChildrenReadInOrder) {
  constexpr int kChildren = 200000;
  Bytes wide;
  wide.header().bareNode("", 0).integer(kChildren);
  for (int i = 0; i < kChildren; ++i) {
    // A name is prefixed with its number of 16-bit units, not bytes. For i = 123 the prefix is 3
    // and six bytes follow: '1', 0, '2', 0, '3', 0, each unit with its low byte first.
    wide.narrow("").integer(static_cast<int>(std::to_string(i).size()));
    for (char digit : std::to_string(i)) wide.raw({static_cast<unsigned char>(digit), 0});
    // Null value, no properties, no children: the rest of a leaf record.
    wide.integer(0).integer(0).integer(0);
  }
  const Ptr<iNode> target = makeNode("target");
  deserializeFrom(*target, wide.get());
  // Stops the test when the count is wrong, since the loop below indexes children up to that
  // number.
  ASSERT_EQ(target->getNumberOfChildren(), static_cast<unsigned int>(kChildren));
  for (int i = 0; i < kChildren; ++i) {
    const iNode* child = target->getChildAt(static_cast<unsigned int>(i));
    ASSERT_EQ(utf8(child->getName()), std::to_string(i));
    ASSERT_EQ(child->findParent(), target.get());
  }
}

TEST(NodeSerialization, ChildClassesComeFromTheRegistryOrArePlainNodes) {
  struct Case {
    const char* tag;
    const char* expectedClass;
  };
  // The first two tags name node classes and give children of those classes. The other three yield
  // no usable node class, and the child becomes a plain node instead of the input being refused.
  const Case cases[] = {
      {"KorVane.data.GroupNode", "KorVane.data.GroupNode"},
      {"trel.Node", "trel.Node"},
      {"No.Such.Class", "trel.Node"},
      {"trel.CPropertyCollection", "trel.Node"},
      {"", "trel.Node"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.tag);
    const std::vector<unsigned char> bytes = Bytes()
                                                 .header()
                                                 .bareNode("KorVane.data.GroupNode", 0)
                                                 .integer(1)
                                                 .bareNode(tc.tag, 0)
                                                 .integer(0)
                                                 .get();
    const Ptr<iNode> target = makeNode("target");
    deserializeFrom(*target, bytes);
    // The root record carries the tag of a group node, but the target is an existing object that
    // is only filled, so its class stays the same. Tags decide the class of children, which are
    // created during reading.
    EXPECT_STREQ(target->getClassTag().getText(), "trel.Node");
    ASSERT_EQ(target->getNumberOfChildren(), 1u);
    EXPECT_STREQ(target->getChildAt(0)->getClassTag().getText(), tc.expectedClass);
  }
}

}  // namespace
}  // namespace trel
