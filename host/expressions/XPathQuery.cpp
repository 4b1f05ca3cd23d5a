// Parsing and evaluation of the host's query subset. Evaluation keeps plain pointers: the tree
// does not change while a query runs, and only the result sets take references.
#include "host/expressions/XPathQuery.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_set>

#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "host/properties/iProperty.h"

namespace trel {

namespace {

/// A filter on the nodes of one step: a 1-based position, or a property with a given text.
struct Predicate {
  // Decides which fields count: position when true, propertyName and text when false.
  bool byPosition = true;
  unsigned int position = 0;
  BaseString<unsigned short> propertyName;
  BaseString<unsigned short> text;
};

// A Property step can only be the last one, because parsePath ends the path after it.
enum class Axis { Child, Self, Parent, DescendantOrSelf, Property };

using Item = const iNode*;

}  // namespace

// One step of the path. The name filters children or names the property; Self and Parent ignore
// it.
struct XPathQuery::Step {
  Axis axis = Axis::Child;
  /// Absent for '*'.
  BaseString<unsigned short> name;
  // Applied in written order, each to what the one before left: [@a='x'][2] takes the second
  // match, while [2][@a='x'] tests only the second node.
  std::vector<Predicate> predicates;
};

namespace {

bool isNameStart(unsigned short c) {
  // Units from 0x80 up are accepted without further classification, which lets surrogate halves
  // through as well.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isDigit(unsigned short c) {
  return c >= '0' && c <= '9';
}

bool isNameChar(unsigned short c) {
  return isNameStart(c) || isDigit(c) || c == '-' || c == '.';
}

bool isSpace(unsigned short c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool sameText(const unsigned short* a, const unsigned short* b) {
  // A null pointer equals only another null pointer, not an empty text.
  if (a == nullptr || b == nullptr) return a == b;
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

/// Reads the query text into steps; every refusal names the column (1-based).
class Parser {
 public:
  Parser(const BaseString<unsigned short>& text, bool& count, bool& absolute,
         std::vector<XPathQuery::Step>& steps)
      : m_text(text), m_count(count), m_absolute(absolute), m_steps(steps) {}

  void parse() {
    skipSpaces();
    if (atFunction(u"count"_w)) {
      m_count = true;
      skipSpaces();
      // atFunction has already seen the '(' here, so it is stepped over without a check.
      ++m_pos;
      parsePath();
      skipSpaces();
      expect(')', "')'");
    } else {
      parsePath();
    }
    skipSpaces();
    if (peek() != 0) fail("the end of the query");
  }

 private:
  unsigned short peek(int ahead = 0) const {
    const int at = m_pos + ahead;
    // Reading past the end gives 0, which is no space, digit or name character, so the scanning
    // loops stop there without bounds checks of their own.
    return at < m_text.length() ? m_text[at] : 0;
  }

  void skipSpaces() {
    while (isSpace(peek())) ++m_pos;
  }

  [[noreturn]] void fail(const char* expected) const {
    throw Exception(u"Query \"%ls\": expected %hs at column %i"_w, m_text.c_str(), expected,
                    m_pos + 1);
  }

  void expect(unsigned short c, const char* expected) {
    if (peek() != c) fail(expected);
    ++m_pos;
  }

  /// True when a function call of that name starts here; any other call is refused.
  bool atFunction(const unsigned short* wanted) {
    // Remembered because a name that is no call must be read again by parsePath as an ordinary
    // step.
    const int start = m_pos;
    if (!isNameStart(peek())) return false;
    const BaseString<unsigned short> name = parseName();
    skipSpaces();
    const bool call = peek() == '(';
    if (call && sameText(name.c_str(), wanted)) return true;
    // Going back before the refusal makes the reported column that of the name and not of the
    // parenthesis.
    m_pos = start;
    if (call) refuseFunction(name);
    return false;
  }

  [[noreturn]] void refuseFunction(const BaseString<unsigned short>& name) const {
    throw Exception(
        u"Query \"%ls\": function %ls() at column %i is not supported (only count(...) around "
        u"the whole query is)"_w,
        m_text.c_str(), name.c_str(), m_pos + 1);
  }

  void parsePath() {
    skipSpaces();
    if (peek() == '/') {
      // An absolute query starts at a null item, which stands for the place above the root.
      m_absolute = true;
      parseSeparator();
    }
    parseStep();
    for (;;) {
      skipSpaces();
      // A '/' after a property step stays unread, so the caller refuses it: "@a/b" fails at column
      // 3, where the end was expected.
      if (peek() != '/' || m_steps.back().axis == Axis::Property) return;
      parseSeparator();
      parseStep();
    }
  }

  void parseSeparator() {
    ++m_pos;
    if (peek() == '/') {
      ++m_pos;
      // The second slash becomes a step of its own: "a//b" gives child a, descendant-or-self,
      // child b.
      m_steps.push_back(XPathQuery::Step{Axis::DescendantOrSelf, {}, {}});
    }
  }

  void parseStep() {
    skipSpaces();
    XPathQuery::Step step;
    const unsigned short c = peek();
    if (c == '.') {
      step.axis = peek(1) == '.' ? Axis::Parent : Axis::Self;
      m_pos += step.axis == Axis::Parent ? 2 : 1;
    } else if (c == '*') {
      // The name stays absent, which candidates takes as matching each child.
      ++m_pos;
    } else if (c == '@') {
      ++m_pos;
      if (!isNameStart(peek())) fail("a property name");
      step.axis = Axis::Property;
      step.name = parseName();
      // Returns before the predicates are parsed, so a '[' after a property name is refused as
      // trailing text.
      m_steps.push_back(std::move(step));
      return;
    } else if (isNameStart(c)) {
      const int start = m_pos;
      step.name = parseName();
      skipSpaces();
      if (peek() == '(') {
        // Puts the column of the message back at the start of the name.
        m_pos = start;
        refuseFunction(step.name);
      }
    } else {
      fail("a step");
    }
    parsePredicates(step);
    m_steps.push_back(std::move(step));
  }

  void parsePredicates(XPathQuery::Step& step) {
    for (;;) {
      skipSpaces();
      if (peek() != '[') return;
      ++m_pos;
      skipSpaces();
      step.predicates.push_back(parsePredicate());
      skipSpaces();
      expect(']', "']'");
    }
  }

  Predicate parsePredicate() {
    Predicate predicate;
    // The first digit is only looked at, and parseNumber reads it again.
    if (isDigit(peek())) {
      predicate.position = parseNumber();
      return predicate;
    }
    if (peek() != '@') fail("a position or '@'");
    ++m_pos;
    if (!isNameStart(peek())) fail("a property name");
    predicate.byPosition = false;
    predicate.propertyName = parseName();
    skipSpaces();
    expect('=', "'='");
    skipSpaces();
    predicate.text = parseLiteral();
    return predicate;
  }

  /// A name; a ':' belongs to it only between two name characters, so "a:b" is one name and
  /// "child::a" is refused at the colons.
  BaseString<unsigned short> parseName() {
    const int start = m_pos;
    while (isNameChar(peek()) || (peek() == ':' && isNameStart(peek(1)))) ++m_pos;
    return BaseString<unsigned short>(m_text.c_str() + start, m_pos - start);
  }

  /// Digits; a position beyond the unsigned range selects nothing, like any position too large.
  unsigned int parseNumber() {
    unsigned long long value = 0;
    while (isDigit(peek())) {
      // Clamping after each digit keeps the next multiplication by ten far inside the 64-bit
      // range, however many digits follow.
      value = std::min<unsigned long long>(value * 10 + (peek() - '0'), UINT_MAX);
      ++m_pos;
    }
    return static_cast<unsigned int>(value);
  }

  // There is no escape for the quote itself; a text holding one kind of quote has to be enclosed
  // in the other.
  BaseString<unsigned short> parseLiteral() {
    const unsigned short quote = peek();
    if (quote != '\'' && quote != '"') fail("a quoted text");
    const int start = ++m_pos;
    while (peek() != quote) {
      if (peek() == 0) fail("a closing quote");
      ++m_pos;
    }
    BaseString<unsigned short> text(m_text.c_str() + start, m_pos - start);
    ++m_pos;
    return text;
  }

  const BaseString<unsigned short>& m_text;
  bool& m_count;
  bool& m_absolute;
  std::vector<XPathQuery::Step>& m_steps;
  int m_pos = 0;
};

const iProperty* findProperty(const iNode& node, const unsigned short* name) {
  // Asked first because the result of getProperties is dereferenced at once.
  if (!node.hasProperties()) return nullptr;
  return node.getProperties()->findProperty(name);
}

bool matches(const Predicate& predicate, Item item) {
  // The place above the root has no properties, so no property predicate keeps it.
  if (item == nullptr) return false;
  const iProperty* property = findProperty(*item, predicate.propertyName.c_str());
  if (property == nullptr) return false;
  BaseString<unsigned short> text;
  property->getPropertyValue().getString(text);
  // A value without text counts as empty; sameText would otherwise see a null pointer and call it
  // different from "".
  return sameText(text.isAbsent() ? u""_w : text.c_str(), predicate.text.c_str());
}

std::vector<Item> applyPredicate(const Predicate& predicate, const std::vector<Item>& items) {
  if (predicate.byPosition) {
    // Positions start at 1, so [2] of three items gives items[1]; 0 and positions beyond the end
    // select nothing.
    if (predicate.position == 0 || predicate.position > items.size()) return {};
    return {items[predicate.position - 1]};
  }
  std::vector<Item> kept;
  for (Item item : items) {
    if (matches(predicate, item)) kept.push_back(item);
  }
  return kept;
}

/// The nodes one step reaches from one item, before its predicates.
std::vector<Item> candidates(const XPathQuery::Step& step, Item item, const iNode* root) {
  switch (step.axis) {
    case Axis::Self:
      return {item};
    case Axis::Parent:
      if (item == nullptr) return {};
      // If there is no parent and findParent gives null, that null is carried on as the place
      // above the root.
      return {item->findParent()};
    default:
      break;
  }
  // The root is the only child of the place above it, so "/a" tests the name of the root itself.
  if (item == nullptr) {
    if (step.name.isAbsent() || sameText(root->getName(), step.name.c_str())) return {root};
    return {};
  }
  std::vector<Item> children;
  for (unsigned int i = 0; i < item->getNumberOfChildren(); ++i) {
    const iNode* child = item->getChildAt(i);
    if (step.name.isAbsent() || sameText(child->getName(), step.name.c_str())) {
      children.push_back(child);
    }
  }
  return children;
}

/// Calls visit for the node and its descendants in document order, until visit answers false.
template <class Visit>
void walkSubtree(const iNode* node, Visit&& visit) {
  // An explicit stack keeps deep trees from using up the call stack.
  std::vector<const iNode*> pending{node};
  while (!pending.empty()) {
    const iNode* next = pending.back();
    pending.pop_back();
    if (!visit(next)) return;
    // Children are pushed last to first so that the first is popped next: for children b and c, b
    // and its whole subtree are visited before c.
    for (unsigned int i = next->getNumberOfChildren(); i > 0; --i) {
      pending.push_back(next->getChildAt(i - 1));
    }
  }
}

/// The items in document order, each once.
std::vector<Item> inDocumentOrder(const std::vector<Item>& items, const iNode* root) {
  // The set removes duplicates, and its size tells the walk below when everything has been found.
  const std::unordered_set<Item> wanted(items.begin(), items.end());
  std::vector<Item> ordered;
  // Null lies above the root and so comes first; the walk itself starts at the root and would not
  // meet it.
  if (wanted.count(nullptr) != 0) ordered.push_back(nullptr);
  walkSubtree(root, [&](Item item) {
    if (ordered.size() == wanted.size()) return false;
    if (wanted.count(item) != 0) ordered.push_back(item);
    return true;
  });
  return ordered;
}

std::vector<Item> descendantsOrSelf(Item item, const iNode* root) {
  std::vector<Item> found;
  // Keeping null in the result lets "//a" find the root too, as the following child step reaches
  // the root only from null.
  if (item == nullptr) found.push_back(nullptr);
  walkSubtree(item == nullptr ? root : item, [&](Item node) {
    found.push_back(node);
    return true;
  });
  return found;
}

std::vector<Item> applyStep(const XPathQuery::Step& step, const std::vector<Item>& items,
                            const iNode* root) {
  std::vector<Item> reached;
  for (Item item : items) {
    std::vector<Item> found = step.axis == Axis::DescendantOrSelf ? descendantsOrSelf(item, root)
                                                                  : candidates(step, item, root);
    // Predicates filter the nodes reached from one item before the results are joined, so "a/b[1]"
    // gives the first b of each a.
    for (const Predicate& predicate : step.predicates) found = applyPredicate(predicate, found);
    reached.insert(reached.end(), found.begin(), found.end());
  }
  // One item's children are already in order; anything else may overlap or interleave.
  if (items.size() <= 1 && step.axis != Axis::DescendantOrSelf) return reached;
  // Two siblings both reach the same parent through "..", and it must appear once.
  return inDocumentOrder(reached, root);
}

/// A whole number in int range, optionally signed, and nothing else.
bool parseWholeNumber(const BaseString<unsigned short>& text, int& value) {
  const int length = text.length();
  int i = 0;
  const bool negative = length > 0 && text[0] == '-';
  if (length > 0 && (text[0] == '-' || text[0] == '+')) ++i;
  // Refuses an empty text and a lone sign.
  if (i == length) return false;
  long long number = 0;
  for (; i < length; ++i) {
    if (!isDigit(text[i])) return false;
    number = number * 10 + (text[i] - '0');
    // Lets the magnitude go one past INT_MAX so that INT_MIN can be read. With a 32-bit int,
    // "-2147483648" passes, and "2147483648" gets through here but is refused after the sign is
    // applied.
    if (number > static_cast<long long>(INT_MAX) + 1) return false;
  }
  number = negative ? -number : number;
  if (number > INT_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

// A refused text throws out of the constructor, so a finished query has at least one step; the
// uses of m_steps.back() rely on that.
XPathQuery::XPathQuery(const unsigned short* expression) : m_text(expression) {
  Parser(m_text, m_count, m_absolute, m_steps).parse();
}

// Defined here because destroying the vector needs the complete Step type, which only this source
// file defines.
XPathQuery::~XPathQuery() = default;

bool XPathQuery::selectsProperties() const {
  return m_steps.back().axis == Axis::Property;
}

std::vector<const iNode*> XPathQuery::selectNodes(const iNode& context) const {
  const iNode* root = context.getRoot();
  std::vector<Item> items{m_absolute ? nullptr : &context};
  for (const Step& step : m_steps) {
    // The property step is left to selectProperties, so the result here is the nodes whose
    // properties are wanted.
    if (step.axis == Axis::Property) break;
    items = applyStep(step, items, root);
  }
  // A query such as "/." ends at the place above the root, which is no node and must not reach the
  // callers.
  items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
  return items;
}

std::vector<const iProperty*> XPathQuery::selectProperties(const iNode& context) const {
  std::vector<const iProperty*> properties;
  // Valid only when the last step is a property step, which the callers check with
  // selectsProperties.
  const unsigned short* name = m_steps.back().name.c_str();
  for (const iNode* node : selectNodes(context)) {
    if (const iProperty* property = findProperty(*node, name)) properties.push_back(property);
  }
  return properties;
}

unsigned int XPathQuery::countSelected(const iNode& context) const {
  const std::size_t count =
      selectsProperties() ? selectProperties(context).size() : selectNodes(context).size();
  return static_cast<unsigned int>(count);
}

// Uses the first selected item in document order. When nothing is selected it returns false and
// leaves the text as it was.
bool XPathQuery::firstText(const iNode& context, BaseString<unsigned short>& text) const {
  if (selectsProperties()) {
    const std::vector<const iProperty*> properties = selectProperties(context);
    if (properties.empty()) return false;
    properties.front()->getPropertyValue().getString(text);
    return true;
  }
  const std::vector<const iNode*> nodes = selectNodes(context);
  if (nodes.empty()) return false;
  nodes.front()->getValue().getString(text);
  return true;
}

void XPathQuery::refuseForm(const char* form) const {
  throw Exception(u"Query \"%ls\" gives %hs; %hs were asked for"_w, m_text.c_str(),
                  m_count ? "a count" : (selectsProperties() ? "properties" : "nodes"), form);
}

bool XPathQuery::run(const iNode& context, bool& result) const {
  result = countSelected(context) != 0;
  // A count is an answer even when it is zero: then result is false but the call returns true.
  return m_count || result;
}

bool XPathQuery::run(const iNode& context, int& result) const {
  result = 0;
  if (m_count) {
    // A count above INT_MAX is cut to INT_MAX instead of wrapping to a negative number.
    result = static_cast<int>(std::min<unsigned int>(countSelected(context), INT_MAX));
    return true;
  }
  BaseString<unsigned short> text;
  // On failure the result keeps the 0 set above, since parseWholeNumber writes only on success.
  return firstText(context, text) && parseWholeNumber(text, result);
}

bool XPathQuery::run(const iNode& context, PropertyReferenceSet& result) const {
  // Refused before clear, so a query of the wrong form leaves the caller's set unchanged.
  if (m_count || !selectsProperties()) refuseForm("properties");
  result.clear();
  for (const iProperty* property : selectProperties(context)) {
    // Selection works on const pointers while the set takes mutable ones, hence the cast.
    result.add(const_cast<iProperty*>(property));
  }
  return result.getCount() != 0;
}

bool XPathQuery::run(const iNode& context, NodeReferenceSet& result) const {
  // A count or a property query is refused here before the set is touched.
  if (m_count || selectsProperties()) refuseForm("nodes");
  result.clear();
  for (const iNode* node : selectNodes(context)) result.add(const_cast<iNode*>(node));
  return result.getCount() != 0;
}

bool XPathQuery::run(const iNode& context, BaseString<unsigned short>& result) const {
  if (m_count) {
    const std::string digits = std::to_string(countSelected(context));
    result.assign(u""_w);
    for (char digit : digits) result.append(static_cast<unsigned short>(digit));
    return true;
  }
  BaseString<unsigned short> text;
  const bool found = firstText(context, text);
  // Both nothing found and a value without text give an empty result; the return value tells them
  // apart.
  result.assign(found && text.isPresent() ? text.c_str() : u""_w);
  return found;
}

}  // namespace trel
