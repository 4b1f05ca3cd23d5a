// Truncation sweeps over a serialized node tree. The test lays the tree's record out itself,
// noting for every byte the message a stream ending there must give; the layout must equal what
// the node writes, and every prefix must fail with exactly that message and change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/io/CompactCodec.h"
#include "host/io/MemoryStream.h"
#include "host/nodes/GroupNode.h"
#include "host/nodes/Node.h"
#include "host/nodes/internal/NodeSerializer.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::Ptr;
using trel::test::wide;

constexpr const char* kMissingBytes = "Unexpected end of node data";

/// The record's bytes, and for each byte the message of a stream that ends just before it.
class Layout {
 public:
  // Lays out the four signature bytes, the version and then the root's record. A stream cut at 0
  // to 3 bytes therefore fails in the signature, and one cut at 4 in the header byte of the
  // version.
  explicit Layout(const trel::iNode& node) {
    within("the signature");
    raw(trel::NodeSerializer::kSignature, 4);
    within("the format version");
    integer(trel::NodeSerializer::kVersion);
    record(node);
  }

  const std::vector<unsigned char>& bytes() const { return m_bytes; }
  // Valid for cuts below bytes().size(), as push adds one message with each byte. The complete
  // form has no message.
  const std::string& messageAt(std::size_t cut) const { return m_messages[cut]; }

 private:
  // Writes the node's own fields and then its children, depth first. The order must be that of the
  // serializer, or the byte comparison in the test fails.
  void record(const trel::iNode& node) {
    within("the class tag of a node");
    const char* tag = node.getClassTag().getText();
    integer(static_cast<int>(std::strlen(tag)));
    raw(reinterpret_cast<const unsigned char*>(tag), std::strlen(tag));
    within("the name of a node");
    wideText(node.getName());
    within("the value of a node");
    value(node.getValue());
    within("the property count");
    const trel::iPropertyCollection* properties =
        node.hasProperties() ? node.getProperties() : nullptr;
    // A node without a property collection is laid out as a count of 0, just like one whose
    // collection is empty.
    const unsigned int count = properties == nullptr ? 0 : properties->getNumberOfProperties();
    integer(static_cast<int>(count));
    for (unsigned int i = 0; i < count; ++i) {
      const trel::iProperty* property = properties->getPropertyAt(i);
      within("the name of a property");
      wideText(property->getPropertyName());
      within("the value of a property");
      value(property->getPropertyValue());
    }
    within("the child count");
    integer(static_cast<int>(node.getNumberOfChildren()));
    for (unsigned int i = 0; i < node.getNumberOfChildren(); ++i) record(*node.getChildAt(i));
  }

  // Writes a number for the type and then the content, whose form depends on the type; a null
  // value has no content.
  void value(const trel::Value& v) {
    if (v.isA(trel::NullValue::Tag)) {
      integer(0);
    } else if (const auto* text = v.as<trel::StringValue>()) {
      integer(1);
      wideText(text->getChars());
    } else if (const auto* real = v.as<trel::DoubleValue>()) {
      integer(2);
      unsigned char encoded[trel::compact::kMaxRealBytes];
      const unsigned int length = trel::compact::encodeReal(real->getDouble(), encoded);
      // The first byte of a real has a message of its own. A real encoded in a single byte never
      // reaches the second message.
      push(encoded[0], "EOF reading unsigned char");
      for (unsigned int i = 1; i < length; ++i) push(encoded[i], "EOF reading double");
    } else if (const auto* number = v.as<trel::IntegerValue>()) {
      integer(3);
      // Unsigned, so that shifting a negative number just moves its bits. The eight bytes go out
      // lowest first and not in the compact form: 258 becomes 2, 1 and six zeros.
      const auto bits = static_cast<unsigned long long>(number->getInteger());
      for (int i = 0; i < 8; ++i) push(static_cast<unsigned char>(bits >> (8 * i)), kMissingBytes);
    } else if (const auto* flag = v.as<trel::BooleanValue>()) {
      integer(4);
      push(flag->getBoolean() ? 1 : 0, "EOF reading bool");
    } else if (const auto* array = v.as<trel::IntegerArrayValue>()) {
      integer(5);
      integer(static_cast<int>(array->getIntegers().getCount()));
      for (int element : array->getIntegers()) integer(element);
    } else {
      // A value type added to makeTree without a branch here is reported by name, not just as a
      // difference in bytes.
      ADD_FAILURE() << "a value the layout does not know: " << v.getClassTag().getText();
    }
  }

  void wideText(const unsigned short* text) {
    // A length of -1 stands for an absent text, which keeps it apart from an empty one with length
    // 0.
    if (text == nullptr) return integer(-1);
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    integer(static_cast<int>(length));
    for (std::size_t i = 0; i < length; ++i) {
      // Two bytes for each unit, low byte first: 0x00E9 gives E9 and then 00.
      push(static_cast<unsigned char>(text[i] & 0xFF), kMissingBytes);
      push(static_cast<unsigned char>(text[i] >> 8), kMissingBytes);
    }
  }

  void integer(int value) {
    unsigned char encoded[trel::compact::kMaxIntBytes];
    const unsigned int length = trel::compact::encodeInt(value, encoded);
    // The encoded length tells which read runs out after the header byte. With length 1 there is
    // no such byte and this text goes unused.
    const char* inside = length == 2   ? "EOF reading int as byte"
                         : length == 3 ? "EOF reading int as short"
                                       : "EOF reading int as int";
    push(encoded[0], "EOF reading int header");
    for (unsigned int i = 1; i < length; ++i) push(encoded[i], inside);
  }

  void raw(const unsigned char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) push(bytes[i], kMissingBytes);
  }

  // Holds for the bytes pushed from here on until the next call, so it must come before the bytes
  // of its field.
  void within(const char* what) { m_context = std::string("\nNode format: while reading ") + what; }

  // The sole place that adds bytes, which keeps the two vectors equally long and in step.
  void push(unsigned char byte, const std::string& message) {
    m_bytes.push_back(byte);
    m_messages.push_back(message + m_context);
  }

  std::vector<unsigned char> m_bytes;
  std::vector<std::string> m_messages;
  std::string m_context;
};

Ptr<trel::iNode> named(const char* name) {
  Ptr<trel::iNode> node(trel::Node::newInstance());
  node->setName(wide(name).c_str());
  return node;
}

/// A tree with every value type and every integer width, a long text and a group node.
Ptr<trel::iNode> makeTree() {
  Ptr<trel::iNode> root = named("record");
  root->setValue(trel::StringValue(wide(std::string(70, 'x') + "\xC3\xA9").c_str()));
  trel::iPropertyCollection* properties = root->getProperties();
  properties->setProperty(u"Text"_w, u"plain"_w, false);
  properties->setProperty(u"Zero"_w, trel::DoubleValue(0.0), false);
  properties->setProperty(u"Real"_w, trel::DoubleValue(-0.1), false);
  // Too large for 32 bits, so the upper half of the eight bytes carries part of the number.
  properties->setProperty(u"Big"_w, trel::IntegerValue(-9000000000000000001LL), false);
  properties->setProperty(u"Flag"_w, trel::BooleanValue(true), false);
  properties->setProperty(u"Nothing"_w, trel::NullValue(), false);
  Ptr<trel::IntegerArrayValue> sizes(new trel::IntegerArrayValue());
  for (int size : {-1, 100, -1000, 70000}) sizes->getIntegers().append(size);
  properties->setProperty(u"Sizes"_w, *sizes, false);

  Ptr<trel::iNode> image = named("image");
  image->setValue(trel::DoubleValue(1.0));
  // Has no name, which brings the absent text into the record.
  image->appendChild(Ptr<trel::iNode>(trel::Node::newInstance()).get());
  root->appendChild(image.get());
  Ptr<trel::iNode> group(trel::GroupNode::newInstance());
  group->setName(u"group"_w);
  group->setValue(trel::BooleanValue(false));
  root->appendChild(group.get());
  return root;
}

/// Everything a record carries about a node, for "changed nothing".
std::string describe(const trel::iNode& node) {
  // Takes in class, name, value, property names and children, in order. Properties add their names
  // and not their values.
  trel::BaseString<unsigned short> value;
  node.getValue().getString(value);
  std::string text = std::string(node.getClassTag().getText()) + " " +
                     (node.getName() == nullptr ? "<absent>" : trel::toUtf8(node.getName())) + "=" +
                     trel::test::utf8(value);
  if (node.hasProperties()) {
    const trel::iPropertyCollection* properties = node.getProperties();
    for (unsigned int i = 0; i < properties->getNumberOfProperties(); ++i) {
      text += " " + trel::toUtf8(properties->getPropertyAt(i)->getPropertyName());
    }
  }
  for (unsigned int i = 0; i < node.getNumberOfChildren(); ++i) {
    text += " (" + describe(*node.getChildAt(i)) + ")";
  }
  return text;
}

// Compares the layout with the serializer's output, reads each proper prefix into one target, and
// finally reads the whole record into that same target.
TEST(NodeTreeTruncation, EveryPrefixFailsWithTheMessageOfTheFieldBeingRead) {
  const Ptr<trel::iNode> tree = makeTree();
  const Layout layout(*tree);
  trel::MemoryOutputStream out;
  tree->serialize(out);
  // An assertion that ends the test, since the messages are looked up by byte position and mean
  // nothing if the layout differs from the real record.
  ASSERT_EQ(std::vector<unsigned char>(out.getBytes().begin(), out.getBytes().end()),
            layout.bytes());

  // Given a name, a property and a child, so that a failed read which had already replaced one of
  // them would show in the description.
  const Ptr<trel::iNode> target = named("target");
  target->getProperties()->setProperty(u"Kept"_w, u"yes"_w, false);
  target->appendChild(named("child").get());
  const std::string before = describe(*target);
  // Starts with an empty stream and stops one byte short of the record, as the complete record has
  // to succeed.
  for (std::size_t cut = 0; cut < layout.bytes().size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    trel::MemoryInputStream in(layout.bytes().data(), static_cast<unsigned int>(cut));
    EXPECT_THROW_MESSAGE(target->deserialize(in), trel::Exception, layout.messageAt(cut));
    EXPECT_EQ(describe(*target), before);
  }
  trel::MemoryInputStream in(layout.bytes().data(),
                             static_cast<unsigned int>(layout.bytes().size()));
  // After all those failures the target still accepts a full record, and its old property and
  // child give way to those of the tree.
  target->deserialize(in);
  EXPECT_EQ(describe(*target), describe(*tree));
}

}  // namespace
