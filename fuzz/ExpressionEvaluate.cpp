// Fuzz target: an expression of arbitrary text, parsed by the host's expression parser and, when
// it parses, evaluated over a small node and over no node. Parsing and evaluation either succeed
// or raise a host exception; a parsed expression keeps its text.
#include <cstddef>
#include <cstdint>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "host/expressions/iExpression.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"

using namespace trel::literals;

namespace {

/// A node with a property of every value type.
trel::Ptr<trel::iNode> smallNode() {
  trel::Ptr<trel::iNode> node(trel::Node::newInstance());
  node->setName(u"scan"_w);
  trel::iPropertyCollection* properties = node->getProperties();
  properties->setProperty(u"ImageTag"_w, u"Scan1"_w, false);
  properties->setProperty(u"Width"_w, trel::DoubleValue(640), false);
  properties->setProperty(u"Height"_w, trel::IntegerValue(-480), false);
  properties->setProperty(u"Flag"_w, trel::BooleanValue(true), false);
  properties->setProperty(u"Nothing"_w, trel::NullValue(), false);
  properties->setProperty(u"Count"_w, u"12"_w, false);
  trel::Ptr<trel::IntegerArrayValue> sizes(new trel::IntegerArrayValue());
  sizes->getIntegers().append(3);
  properties->setProperty(u"Sizes"_w, *sizes, false);
  return node;
}

void evaluate(const trel::iExpression& expression, trel::iNode* node) {
  trel::ExpressionContext context(nullptr, node, nullptr, nullptr, nullptr);
  try {
    expression.evaluateCondition(&context);
  } catch (const trel::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  const trel::BaseString<unsigned short> text = fuzz::widen(data, size);
  trel::Ptr<trel::iExpression> expression;
  try {
    trel::qzExpressionParser::ParseSingleExpression(expression, text, nullptr);
  } catch (const trel::Exception&) {
    return 0;
  }
  fuzz::check(bool(expression), "parsing gave no expression and no error");
  fuzz::check(expression->getText().compare(text) == 0, "the expression lost its text");
  const trel::Ptr<trel::iNode> node = smallNode();
  evaluate(*expression, node.get());
  evaluate(*expression, nullptr);
  return 0;
}
