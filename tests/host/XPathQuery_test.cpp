// The host's query subset: node sets, property sets, counts, the scalar forms, and refusals.
#include <string>

#include "containers/Ptr.h"
#include "host/expressions/XPathQuery.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

using test::utf8;
using test::wide;

/// Every node carries an "id" property naming it in the expectations:
///
///   record r (Kind=root)
///     image i1 (ImageTag=a, Width=512.0, value "first")
///       mask m
///     image i2 (ImageTag=b, value 42)
///     group g
///       image i3 (ImageTag=c, Width=2.5)
///     ns:meta x
class QueryTree : public ::testing::Test {
 protected:
  QueryTree() {
    root = add(nullptr, "record", "r");
    root->getProperties()->setProperty(u"Kind"_w, u"root"_w, false);
    // The Ptr returned by add ends with this statement. The bare pointer stays usable because the
    // parent, and through it root, holds the node.
    iNode* i1 = add(root.get(), "image", "i1");
    i1->getProperties()->setProperty(u"ImageTag"_w, u"a"_w, false);
    // Width is stored as a number, not as a text. The queries that compare it with '512' therefore
    // depend on 512.0 having the text "512".
    setProperty(i1, "Width", DoubleValue(512.0));
    setValue(i1, StringValue(u"first"_w));
    mask = add(i1, "mask", "m");
    iNode* i2 = add(root.get(), "image", "i2");
    i2->getProperties()->setProperty(u"ImageTag"_w, u"b"_w, false);
    setValue(i2, IntegerValue(42));
    iNode* group = add(root.get(), "group", "g");
    iNode* i3 = add(group, "image", "i3");
    i3->getProperties()->setProperty(u"ImageTag"_w, u"c"_w, false);
    setProperty(i3, "Width", DoubleValue(2.5));
    add(root.get(), "ns:meta", "x");
  }

  /// A new node under parent (or on its own); the tree holds it, `root` holds the tree.
  Ptr<iNode> add(iNode* parent, const char* name, const char* id) {
    Ptr<iNode> node(Node::newInstance());
    node->setName(wide(name).c_str());
    node->getProperties()->setProperty(u"id"_w, wide(id).c_str(), false);
    // Without a parent nothing but the returned Ptr holds the node, so the caller has to keep it,
    // as the constructor does with root.
    if (parent != nullptr) parent->appendChild(node.get());
    return node;
  }

  static void setProperty(iNode* node, const char* name, const Value& value) {
    node->getProperties()->setProperty(wide(name).c_str(), value, false);
  }

  static void setValue(iNode* node, const Value& value) { node->setValue(value); }

  // Any name other than "mask" selects the root, so a misspelled context in a table goes
  // unnoticed.
  const iNode* contextFor(const char* name) const {
    return std::string(name) == "mask" ? mask.get() : root.get();
  }

  static std::string idOf(const iNode* node) {
    BaseString<unsigned short> text;
    node->getProperties()->getProperty(u"id"_w)->getPropertyValue().getString(text);
    return utf8(text);
  }

  Ptr<iNode> root;
  Ptr<iNode> mask;
};

// Joins the ids in the order of the set, so the expectations check order and duplicates as well as
// membership. Every node in the set needs an "id" property; an empty set gives "".
std::string ids(const NodeReferenceSet& set) {
  std::string joined;
  for (unsigned int i = 0; i < set.getCount(); ++i) {
    if (i > 0) joined += ",";
    BaseString<unsigned short> text;
    set.getAt(i)->getProperties()->getProperty(u"id"_w)->getPropertyValue().getString(text);
    joined += utf8(text);
  }
  return joined;
}

TEST_F(QueryTree, NodeSets) {
  struct Case {
    const char* context;
    const char* query;
    std::string expected;
  };
  // A position counts among the matches under one parent, not in the whole result: "//image[1]"
  // gives i1 and i3, each the first image of its parent. Conditions apply from left to right. A
  // missing property does not equal '', and a position too large for an int matches nothing.
  // Parents reached more than once appear once: in "//image/..", i1 and i2 both lead to r, and i3
  // to g. A leading "/" starts above the topmost node, so "/record" finds r while "/image" finds
  // nothing, from whichever node the query is asked.
  const Case cases[] = {
      {"root", "image", "i1,i2"},
      {"root", "*", "i1,i2,g,x"},
      {"root", ".", "r"},
      {"root", "./image", "i1,i2"},
      {"root", "/record", "r"},
      {"root", "/*", "r"},
      {"root", "/image", ""},
      {"root", "nothing", ""},
      {"root", "//image", "i1,i2,i3"},
      {"root", "//*", "r,i1,m,i2,g,i3,x"},
      {"root", "//.", "r,i1,m,i2,g,i3,x"},
      {"root", ".//image", "i1,i2,i3"},
      {"root", "image//mask", "m"},
      {"root", "//image[1]", "i1,i3"},
      {"root", "image[2]", "i2"},
      {"root", "image[3]", ""},
      {"root", "image[0]", ""},
      {"root", "image[99999999999]", ""},
      {"root", "*[@ImageTag='b']", "i2"},
      {"root", "*[@ImageTag=\"b\"]", "i2"},
      {"root", "image[@Width='512']", "i1"},
      {"root", "image[@Missing='']", ""},
      {"root", "image[@ImageTag='a'][1]", "i1"},
      {"root", "image[2][@ImageTag='b']", "i2"},
      {"root", "image[2][@ImageTag='a']", ""},
      {"root", "//image[@ImageTag='c']", "i3"},
      {"root", "group/image", "i3"},
      {"root", "*/*", "m,i3"},
      {"root", "image/..", "r"},
      {"root", "//image/..", "r,g"},
      {"root", "//*/..", "r,i1,g"},
      {"root", "image/mask/../..", "r"},
      {"root", "..", ""},
      {"root", "/..", ""},
      {"root", "ns:meta", "x"},
      {"root", " image [ 1 ] / mask ", "m"},
      {"mask", "..", "i1"},
      {"mask", "../..", "r"},
      {"mask", "/record/group/image", "i3"},
      {"mask", "//mask", "m"},
      {"mask", "*", ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.query);
    NodeReferenceSet found;
    const bool any = contextFor(tc.context)->query(wide(tc.query).c_str(), 0, found);
    EXPECT_EQ(ids(found), tc.expected);
    // The return value has to agree with the set: true exactly when something was found. A query
    // without matches is an ordinary false, not an error.
    EXPECT_EQ(any, !tc.expected.empty());
  }
}

TEST_F(QueryTree, PropertySets) {
  struct Case {
    const char* query;
    std::string expected;
  };
  // The properties come in the tree order of their nodes, so i1's Width precedes i3's. Nodes
  // without the property are skipped.
  const Case cases[] = {
      {"@id", "id=r"},
      {"image/@ImageTag", "ImageTag=a,ImageTag=b"},
      {"//@Width", "Width=512,Width=2.5"},
      {"//image/@Missing", ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.query);
    PropertyReferenceSet found;
    const bool any = root->query(wide(tc.query).c_str(), 0, found);
    std::string joined;
    for (unsigned int i = 0; i < found.getCount(); ++i) {
      BaseString<unsigned short> text;
      found.getAt(i)->getPropertyValue().getString(text);
      if (i > 0) joined += ",";
      joined += utf8(found.getAt(i)->getPropertyName()) + "=" + utf8(text);
    }
    EXPECT_EQ(joined, tc.expected);
    EXPECT_EQ(any, !tc.expected.empty());
  }
}

TEST_F(QueryTree, ScalarForms) {
  struct Case {
    const char* query;
    bool boolean;
    bool integerAnswered;
    int integer;
    bool textAnswered;
    std::string text;
  };
  // The integer and text forms read the first match only: "image" answers with i1's value,
  // "first", which is no integer. A property of 512.0 answers as the integer 512, but 2.5 is
  // refused rather than rounded. The last two rows differ in kind: "mask" matches nothing from the
  // root, since m lies one level deeper, while "image/mask" finds a node without a value, which is
  // true as a boolean and has an empty text.
  const Case cases[] = {
      {"count(image)", true, true, 2, true, "2"},
      {"count( //image )", true, true, 3, true, "3"},
      {"count(//@Width)", true, true, 2, true, "2"},
      {"count(nothing)", false, true, 0, true, "0"},
      {"image", true, false, 0, true, "first"},
      {"image[2]", true, true, 42, true, "42"},
      {"image/@Width", true, true, 512, true, "512"},
      {"//image[@ImageTag='c']/@Width", true, false, 0, true, "2.5"},
      {"@id", true, false, 0, true, "r"},
      {"mask", false, false, 0, false, ""},
      {"image/mask", true, false, 0, true, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.query);
    const BaseString<unsigned short> query = wide(tc.query);
    // Starts as the opposite of the expected answer, so a query that leaves the variable alone
    // fails the check.
    bool boolean = !tc.boolean;
    root->query(query.c_str(), 0, boolean);
    EXPECT_EQ(boolean, tc.boolean);

    // A refused integer query must write 0 over this start value, not leave it. The stale text
    // below serves the same purpose: it has to become empty when there is no answer.
    int integer = -7;
    EXPECT_EQ(root->query(query.c_str(), 0, integer), tc.integerAnswered);
    EXPECT_EQ(integer, tc.integer);

    BaseString<unsigned short> text(u"stale"_w);
    EXPECT_EQ(root->query(query.c_str(), 0, text), tc.textAnswered);
    EXPECT_EQ(utf8(text), tc.text);
  }
}

TEST_F(QueryTree, FormsThatDoNotFitTheQueryAreRefused) {
  NodeReferenceSet nodes;
  PropertyReferenceSet properties;
  // Each of these queries would find something in this tree, so the exceptions come from the form
  // of the result asked for, not from an empty result.
  EXPECT_THROW_MESSAGE(root->query(u"@id"_w, 0, nodes), Exception,
                       "Query \"@id\" gives properties; nodes were asked for");
  EXPECT_THROW_MESSAGE(root->query(u"count(image)"_w, 0, nodes), Exception,
                       "Query \"count(image)\" gives a count; nodes were asked for");
  EXPECT_THROW_MESSAGE(root->query(u"image"_w, 0, properties), Exception,
                       "Query \"image\" gives nodes; properties were asked for");
}

TEST(XPathQueryParsing, TextOutsideTheSubsetIsRefusedWithItsColumn) {
  struct Case {
    const char* query;
    std::string message;
  };
  // Columns count from 1, and an error at the end of the text names the column after the last
  // character: "/" fails at column 2. In "image[@ImageTag='a]" the bracket belongs to the unclosed
  // quoted text, so the error is at column 20, past the end. A single colon is part of a name, as
  // in ns:meta, but "child::image" stops after "child". An unsupported function is reported at the
  // start of its name, not at its parenthesis.
  const Case cases[] = {
      {"", "Query \"\": expected a step at column 1"},
      {"/", "Query \"/\": expected a step at column 2"},
      {"//", "Query \"//\": expected a step at column 3"},
      {"image/", "Query \"image/\": expected a step at column 7"},
      {"image[", "Query \"image[\": expected a position or '@' at column 7"},
      {"image[-1]", "Query \"image[-1]\": expected a position or '@' at column 7"},
      {"image[1", "Query \"image[1\": expected ']' at column 8"},
      {"image[@ImageTag]", "Query \"image[@ImageTag]\": expected '=' at column 16"},
      {"image[@ImageTag!='a']", "Query \"image[@ImageTag!='a']\": expected '=' at column 16"},
      {"image[@ImageTag=a]", "Query \"image[@ImageTag=a]\": expected a quoted text at column 17"},
      {"image[@ImageTag='a]",
       "Query \"image[@ImageTag='a]\": expected a closing quote at column 20"},
      {"image[@]", "Query \"image[@]\": expected a property name at column 8"},
      {"@", "Query \"@\": expected a property name at column 2"},
      {"@id/x", "Query \"@id/x\": expected the end of the query at column 4"},
      {"@id[1]", "Query \"@id[1]\": expected the end of the query at column 4"},
      {"child::image", "Query \"child::image\": expected the end of the query at column 6"},
      {"image | group", "Query \"image | group\": expected the end of the query at column 7"},
      {"(image)", "Query \"(image)\": expected a step at column 1"},
      {"count(image", "Query \"count(image\": expected ')' at column 12"},
      {"count(image)x", "Query \"count(image)x\": expected the end of the query at column 13"},
      {"name()",
       "Query \"name()\": function name() at column 1 is not supported (only count(...) around "
       "the whole query is)"},
      {"image/text()",
       "Query \"image/text()\": function text() at column 7 is not supported (only count(...) "
       "around the whole query is)"},
      {"image/count(x)",
       "Query \"image/count(x)\": function count() at column 7 is not supported (only "
       "count(...) around the whole query is)"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.query);
    // Parsing happens in the constructor, so a malformed query is refused before any node is
    // involved.
    EXPECT_THROW_MESSAGE(XPathQuery query(wide(tc.query).c_str()), Exception, tc.message);
  }
}

TEST(XPathQueryParsing, NodeQueriesReportParseErrors) {
  const Ptr<iNode> node(Node::newInstance());
  bool result = true;
  // A node passes the parse error on as an exception. Answering false instead would make a
  // malformed query look like one without matches.
  EXPECT_THROW_MESSAGE(node->query(u"a]"_w, 0, result), Exception,
                       "Query \"a]\": expected the end of the query at column 2");
}

}  // namespace
}  // namespace trel
