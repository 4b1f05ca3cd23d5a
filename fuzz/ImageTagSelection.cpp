// Fuzz target: the image tag syntax of a component's "Input Image Tag" and "Input Image Test",
// through createExpressionListEntries. The input is the tag text, a zero byte, and the test
// text. A tag either is a malformed global tag, refused with its own message, or becomes an
// expression that selects exactly the images carrying that tag; the test is parsed as it is.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "host/nodes/Node.h"
#include "host/properties/CPropertyCollection.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "tests/support/TestComponent.h"

using namespace trel::literals;

namespace {

using WideString = trel::BaseString<unsigned short>;

bool isQuote(unsigned short unit) {
  return unit == '\'' || unit == '"';
}

/// The tag the text names, worked out by the tag rules; false for a malformed global tag.
bool tagOf(const WideString& text, WideString& tag, bool& global) {
  int end = text.length();
  if (end > 0 && text[end - 1] == ';') --end;
  static const char prefix[] = "global(";
  global = end >= 8 && text[end - 1] == ')';
  for (int i = 0; global && i < 7; ++i) {
    global = WideString::fold(text[i]) == static_cast<unsigned short>(prefix[i]);
  }
  int start = 0;
  if (global) {
    // Between "global(" and ")": a quote character at each end, both removed.
    start = 7;
    --end;
    if (end == start || !isQuote(text[start]) || !isQuote(text[end - 1])) return false;
    ++start;
    end = end - 1 < start ? start : end - 1;
  }
  tag.assign(text.c_str() + start, end - start);
  return true;
}

bool selects(const trel::iExpression& expression, const WideString& imageTag) {
  trel::Ptr<trel::iNode> image(trel::Node::newInstance());
  image->getProperties()->setProperty(u"ImageTag"_w, imageTag.c_str(), false);
  trel::ExpressionContext context(nullptr, image.get(), nullptr, nullptr, nullptr);
  return expression.evaluateCondition(&context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t tagSize = zero != nullptr ? static_cast<std::size_t>(zero - data) : size;
  WideString tagText = fuzz::widen(data, tagSize);
  WideString testText =
      tagSize < size ? fuzz::widen(data + tagSize + 1, size - tagSize - 1) : WideString(u""_w);

  const trel::Ptr<trel::RunGlobals> globals(new trel::RunGlobals());
  const trel::Ptr<trel::RunContext> context(new trel::RunContext(nullptr, globals.get()));
  const trel::Ptr<trel::test::TestComponent> component(new trel::test::TestComponent());
  WideString expectedTag;
  bool global = false;
  const bool wellFormed = tagOf(tagText, expectedTag, global);
  try {
    component->createExpressionListEntries(context.get(), tagText, testText);
  } catch (const trel::Exception& e) {
    const std::string message = e.what();
    if (!tagText.isEmpty()) {
      fuzz::check(!wellFormed, "a well-formed tag was refused: " + message);
      fuzz::check(message.rfind("Invalid ImageTag String: ", 0) == 0, "refused with " + message);
    }
    fuzz::check(component->m_inputExpressions.isEmpty(), "a failure left an entry");
    return 0;
  }
  fuzz::check(tagText.isEmpty() || wellFormed, "a malformed global tag was accepted");
  fuzz::check(component->m_inputExpressions.getCount() == 1, "not exactly one entry");
  const trel::Ptr<trel::iExpression>& entry = component->m_inputExpressions[0];
  if (tagText.isEmpty()) {
    fuzz::check(component->m_globalExpressions.isEmpty(), "a test marked global");
    fuzz::check(bool(entry) == !testText.isEmpty(), "the entry does not match the test text");
    return 0;
  }
  fuzz::check(component->m_globalExpressions.getCount() == (global ? 1u : 0u),
              "the global mark does not match the tag");
  fuzz::check(bool(entry), "a tag gave no expression");
  fuzz::check(selects(*entry, expectedTag), "the expression misses its own tag");
  WideString other(expectedTag);
  other.append(u"x"_w);
  fuzz::check(!selects(*entry, other), "the expression selects another tag");
  return 0;
}
