// Writing and reading the host node format. The reader never trusts a count: it allocates only
// for what has actually arrived, so a huge count fails at the end of the stream.
#include "host/nodes/internal/NodeSerializer.h"

#include <cstring>
#include <vector>

#include "host/classes/Class.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "host/io/CompactCodec.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"

namespace trel {

namespace {

/// Value type codes of the format.
enum ValueType : int {
  kNull = 0,
  kString = 1,
  kDouble = 2,
  kInteger = 3,
  kBoolean = 4,
  kArray = 5
};

/// Units of a text go to and come from the stream in groups of this many.
constexpr int kTextChunk = 64;

class Writer {
 public:
  explicit Writer(iByteOutputStream& stream) : m_stream(stream) {}

  /// The node and, when withChildren, its subtree in document order. The open nodes are kept
  /// on a list of their own, so that the depth of the tree does not matter.
  void tree(const iNode& root, bool withChildren) {
    struct Open {
      const iNode* node;
      unsigned int nextChild;
    };
    std::vector<Open> open;
    record(root, withChildren ? root.getNumberOfChildren() : 0);
    if (withChildren && root.hasChildren()) open.push_back({&root, 0});
    while (!open.empty()) {
      Open& top = open.back();
      if (top.nextChild == top.node->getNumberOfChildren()) {
        open.pop_back();
        continue;
      }
      const iNode* child = top.node->getChildAt(top.nextChild++);
      record(*child, child->getNumberOfChildren());
      if (child->hasChildren()) open.push_back({child, 0});
    }
  }

 private:
  /// One node's own fields, then the number of children that follow it.
  void record(const iNode& node, unsigned int childCount) {
    narrowText(node.getClassTag().getText());
    wideText(node.getName());
    value(node.getValue());
    const iPropertyCollection* properties = node.hasProperties() ? node.getProperties() : nullptr;
    const unsigned int propertyCount =
        properties != nullptr ? properties->getNumberOfProperties() : 0;
    compact::writeInt(m_stream, static_cast<int>(propertyCount));
    for (unsigned int i = 0; i < propertyCount; ++i) {
      const iProperty* property = properties->getPropertyAt(i);
      wideText(property->getPropertyName());
      value(property->getPropertyValue());
    }
    compact::writeInt(m_stream, static_cast<int>(childCount));
  }

  void narrowText(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    compact::writeInt(m_stream, length);
    if (length > 0) m_stream.writeBytes(text, static_cast<unsigned int>(length));
  }

  /// Length (-1 for an absent text), then each unit as two bytes, low byte first.
  void wideText(const unsigned short* text) {
    if (text == nullptr) {
      compact::writeInt(m_stream, -1);
      return;
    }
    const int length = static_cast<int>(wideLength(text));
    compact::writeInt(m_stream, length);
    unsigned char bytes[2 * kTextChunk];
    for (int start = 0; start < length; start += kTextChunk) {
      const int count = length - start < kTextChunk ? length - start : kTextChunk;
      for (int i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(text[start + i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(text[start + i] >> 8);
      }
      m_stream.writeBytes(bytes, static_cast<unsigned int>(2 * count));
    }
  }

  void value(const Value& v) {
    if (v.isA(NullValue::Tag)) {
      compact::writeInt(m_stream, kNull);
    } else if (const StringValue* text = v.as<StringValue>()) {
      compact::writeInt(m_stream, kString);
      wideText(text->getChars());
    } else if (const DoubleValue* real = v.as<DoubleValue>()) {
      compact::writeInt(m_stream, kDouble);
      compact::writeReal(m_stream, real->getDouble());
    } else if (const IntegerValue* integer = v.as<IntegerValue>()) {
      compact::writeInt(m_stream, kInteger);
      longInteger(integer->getInteger());
    } else if (const BooleanValue* flag = v.as<BooleanValue>()) {
      compact::writeInt(m_stream, kBoolean);
      compact::writeBool(m_stream, flag->getBoolean());
    } else if (const IntegerArrayValue* array = v.as<IntegerArrayValue>()) {
      compact::writeInt(m_stream, kArray);
      compact::writeInt(m_stream, static_cast<int>(array->getIntegers().getCount()));
      for (int element : array->getIntegers()) compact::writeInt(m_stream, element);
    } else {
      throw Exception("Node format: cannot write a value of class %hs", v.getClassTag().getText());
    }
  }

  /// Eight bytes, low byte first.
  void longInteger(long long number) {
    const unsigned long long bits = static_cast<unsigned long long>(number);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    m_stream.writeBytes(bytes, 8);
  }

  iByteOutputStream& m_stream;
};

/// Runs one read; any failure gets a last line saying what was being read.
template <class Read>
auto field(const char* what, Read&& read) {
  try {
    return read();
  } catch (Exception& e) {
    e.appendMessage(u"Node format: while reading %hs"_w, what);
    throw;
  }
}

class Reader {
 public:
  explicit Reader(iByteInputStream& stream) : m_stream(stream) {}

  void signature() {
    field("the signature", [&] {
      unsigned char bytes[4];
      raw(bytes, 4);
      if (std::memcmp(bytes, NodeSerializer::kSignature, 4) != 0) {
        throw Exception("Not node format data: the signature is wrong");
      }
    });
    field("the format version", [&] {
      const int version = compact::readInt(m_stream);
      if (version != NodeSerializer::kVersion) {
        throw Exception("Unsupported node format version %i", version);
      }
    });
  }

  /// One record with its subtree; the outermost node becomes a plain node, the others nodes of
  /// their recorded class. The nodes still waiting for children are kept on a list of their
  /// own, so that the depth of the tree does not matter.
  Ptr<Node> tree() {
    struct Open {
      iNode* node;
      int childrenToRead;
    };
    field("the class tag of a node", [&] { return narrowText(); });
    const Ptr<Node> root(Node::newInstance());
    std::vector<Open> open;
    const int rootChildren = record(*root);
    if (rootChildren > 0) open.push_back({root.get(), rootChildren});
    while (!open.empty()) {
      Open& top = open.back();
      if (top.childrenToRead == 0) {
        open.pop_back();
        continue;
      }
      --top.childrenToRead;
      iNode* parent = top.node;
      const BaseString<char> tag = field("the class tag of a node", [&] { return narrowText(); });
      const Ptr<iNode> child = nodeOfClass(tag);
      parent->appendChild(child.get());
      const int childCount = record(*child);
      if (childCount > 0) open.push_back({child.get(), childCount});
    }
    return root;
  }

 private:
  /// The fields of one record after its class tag, into `node`; gives its number of children.
  int record(iNode& node) {
    const BaseString<unsigned short> name = field("the name of a node", [&] { return wideText(); });
    node.setName(name.c_str());
    const Ptr<Value> nodeValue = field("the value of a node", [&] { return value(); });
    node.setValue(*nodeValue);
    const int propertyCount = field("the property count", [&] { return count(); });
    for (int i = 0; i < propertyCount; ++i) property(node);
    return field("the child count", [&] { return count(); });
  }

  void raw(void* buffer, unsigned int length) {
    if (m_stream.readBytes(buffer, length) != length) {
      throw Exception("Unexpected end of node data");
    }
  }

  int count() {
    const int n = compact::readInt(m_stream);
    if (n < 0) throw Exception("Malformed node data: negative count %i", n);
    return n;
  }

  BaseString<char> narrowText() {
    const int length = count();
    BaseString<char> text("");
    char chunk[kTextChunk];
    for (int done = 0; done < length; done += kTextChunk) {
      const int n = length - done < kTextChunk ? length - done : kTextChunk;
      raw(chunk, static_cast<unsigned int>(n));
      text.append(chunk, n);
    }
    return text;
  }

  BaseString<unsigned short> wideText() {
    const int length = compact::readInt(m_stream);
    if (length == -1) return BaseString<unsigned short>();
    if (length < 0) throw Exception("Malformed node data: text length %i", length);
    BaseString<unsigned short> text(u""_w);
    unsigned char bytes[2 * kTextChunk];
    unsigned short units[kTextChunk];
    for (int done = 0; done < length; done += kTextChunk) {
      const int n = length - done < kTextChunk ? length - done : kTextChunk;
      raw(bytes, static_cast<unsigned int>(2 * n));
      for (int i = 0; i < n; ++i) {
        units[i] = static_cast<unsigned short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      }
      text.append(units, n);
    }
    return text;
  }

  Ptr<Value> value() {
    const int type = compact::readInt(m_stream);
    switch (type) {
      case kNull:
        return Ptr<Value>(new NullValue());
      case kString: {
        const BaseString<unsigned short> text = wideText();
        return Ptr<Value>(new StringValue(text));
      }
      case kDouble: {
        const double number = compact::readReal(m_stream);
        return Ptr<Value>(new DoubleValue(number));
      }
      case kInteger: {
        const long long number = longInteger();
        return Ptr<Value>(new IntegerValue(number));
      }
      case kBoolean: {
        const bool flag = compact::readBool(m_stream);
        return Ptr<Value>(new BooleanValue(flag));
      }
      case kArray:
        return integerArray();
      default:
        throw Exception("Malformed node data: unknown value type %i", type);
    }
  }

  Ptr<Value> integerArray() {
    const Ptr<IntegerArrayValue> array(new IntegerArrayValue());
    const int n = count();
    for (int i = 0; i < n; ++i) array->getIntegers().append(compact::readInt(m_stream));
    return array;
  }

  long long longInteger() {
    unsigned char bytes[8];
    raw(bytes, 8);
    unsigned long long bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
    return static_cast<long long>(bits);
  }

  void property(iNode& node) {
    const BaseString<unsigned short> name = field("the name of a property", [&] {
      BaseString<unsigned short> text = wideText();
      if (text.isAbsent()) throw Exception("Malformed node data: a property without a name");
      return text;
    });
    const Ptr<Value> propertyValue = field("the value of a property", [&] { return value(); });
    node.getProperties()->setProperty(name.c_str(), *propertyValue, false);
  }

  /// A node of the registered class; a plain node when the class is unknown, cannot be made, or
  /// does not make nodes.
  static Ptr<iNode> nodeOfClass(const BaseString<char>& tag) {
    const Class* cls = Class::find(tag.c_str());
    Ptr<Object> object;
    if (cls != nullptr) {
      try {
        object = cls->createInstance();
      } catch (const Exception&) {
        object = nullptr;
      }
    }
    Ptr<iNode> node(object ? object->as<iNode>() : nullptr);
    if (!node) node = Node::newInstance();
    return node;
  }

  iByteInputStream& m_stream;
};

}  // namespace

void NodeSerializer::write(iByteOutputStream& stream, const iNode& node, bool withChildren) {
  stream.writeBytes(kSignature, 4);
  compact::writeInt(stream, kVersion);
  Writer(stream).tree(node, withChildren);
}

void NodeSerializer::read(iByteInputStream& stream, Ptr<Node>& node) {
  Reader reader(stream);
  reader.signature();
  node = reader.tree();
}

}  // namespace trel
