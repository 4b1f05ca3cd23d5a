// How a one-input component turns its parameters into a selection expression and output options,
// and how it finds its input node in a data record.
#include "component/AbstractImagingComponent.h"
#include "component/ComponentSupport.h"
#include "host/core/ExceptionWrapping.h"
#include "host/core/WideText.h"
#include "image/ImagingNames.h"

using namespace trel::literals;

using trel::required;
using trel::imaging::ComponentClassText;
namespace names = trel::imaging::names;

namespace {

constexpr unsigned short Apostrophe = 39;
constexpr unsigned short QuotationMark = 34;

bool isQuote(unsigned short character) {
  return character == Apostrophe || character == QuotationMark;
}

// Meant for a one-character `last`: its last occurrence must sit at the final index, as in "a;"
// where the length is 2 and the semicolon is at 1. Empty text is ruled out first, since it has no
// final index.
bool endsWith(const AbstractImagingComponent::WideString& text, const unsigned short* last) {
  return text.length() > 0 && text.findLast(last) == text.length() - 1;
}

/// Reads the named parameter's text into `text` when the parameter exists.
bool readParameter(const trel::iPropertyCollection& parameters, const unsigned short* name,
                   AbstractImagingComponent::WideString& text) {
  const trel::iProperty* property = parameters.findProperty(name);
  // An absent parameter leaves `text` as it was, so callers prepare the default before the call.
  if (property == nullptr) return false;
  property->getPropertyValue().getString(text);
  return true;
}

/// The tag as one string literal of the expression language: quoted with apostrophes, every
/// apostrophe inside doubled, so that no tag can change what the expression selects.
void appendTextLiteral(AbstractImagingComponent::WideString& expression,
                       const unsigned short* tag) {
  expression.append(Apostrophe);
  // A null tag adds nothing between the quotes and so gives the empty literal ''. The tag O'Neil
  // becomes 'O''Neil'.
  for (const unsigned short* unit = tag; unit != nullptr && *unit != 0; ++unit) {
    if (*unit == Apostrophe) expression.append(Apostrophe);
    expression.append(*unit);
  }
  expression.append(Apostrophe);
}

}  // namespace

// Builds on onInitialize: one entry goes into m_inputExpressions, and the output options follow
// when asked for. With `readOutputOptions` false, m_overwriteInput stays false and the copy
// settings stay empty, as onInitialize left them.
trel::ComponentState AbstractImagingComponent::onInitializeOneInput(trel::iContext* context,
                                                                    bool readOutputOptions) {
  return trel::wrapClassForm(ComponentClassText, u"onInitializeOneInput()"_w, [&] {
    // Has to come first: it throws on a null context, which the next line dereferences, and it
    // clears the lists and copy settings that the steps below fill.
    AbstractImagingComponent::onInitialize(context);
    const trel::iPropertyCollection& parameters = *required(context->getParameters());

    WideString tagText(u""_w);
    // True when the parameter exists, even if its text is empty.
    const bool hasTag = readParameter(parameters, names::InputImageTag, tagText);

    trel::Array<WideString> testValues;
    const trel::iProperty* test = parameters.findProperty(names::InputImageTest);
    if (test != nullptr) {
      const auto* parameter =
          static_cast<const trel::iParameter*>(test->getAs(trel::iParameter::Tag));
      required(parameter)->getValues(context, &parameters, nullptr, testValues);
    }
    // Only the absence of both parameters is an error. If one exists but both texts are empty, the
    // input is later chosen by its position among the images.
    if (!hasTag && test == nullptr) {
      throw trel::Exception(u"Missing required input images parameters"_w);
    }

    // Only the first value counts; a test without values is treated like an empty test text.
    WideString testText = testValues.isEmpty() ? WideString(u""_w) : testValues[0];
    // Keeps the parameter texts as given, before a semicolon or a global() form is stripped from
    // the tag, because getMissingInput hands them to the host.
    m_inputSelection = {trel::toUtf8(tagText.c_str()), trel::toUtf8(testText.c_str())};
    createExpressionListEntries(context, tagText, testText);

    if (readOutputOptions) {
      determineOutputBehaviour(&parameters);
      if (readParameter(parameters, names::PropertiesToCopy, m_propertiesToCopy)) {
        // Here the names stand in a second parameter. The member is emptied first because
        // readParameter leaves its target alone when that parameter is absent, and "From List"
        // would then be taken for a property name.
        if (m_propertiesToCopy.equalsIgnoreCase(u"From List"_w)) {
          m_propertiesToCopy.makeEmpty();
          readParameter(parameters, names::PropertiesToCopyList, m_propertiesToCopy);
        }
        readParameter(parameters, names::PropertiesToCopyPrefix, m_propertiesToCopyPrefix);
      }
    }
    return trel::COMPONENT_STATE_OK;
  });
}

// Requires one of two parameters: OutputBehavior is looked up first, and OverwriteInputImage
// serves only when it is absent.
void AbstractImagingComponent::determineOutputBehaviour(
    const trel::iPropertyCollection* parameters) {
  trel::wrapClassForm(ComponentClassText, u"determineOutputBehaviour()"_w, [&] {
    const trel::iProperty* property = required(parameters)->findProperty(names::OutputBehavior);
    if (property == nullptr) property = parameters->findProperty(names::OverwriteInputImage);
    if (property == nullptr) {
      throw trel::Exception(u"Required parameter %ls/%ls not found"_w, names::OutputBehavior,
                            names::OverwriteInputImage);
    }
    WideString text;
    property->getPropertyValue().getString(text);
    // A match at position 0 means the text begins with the sibling choice, in upper or lower case,
    // and turns overwriting off. Text that does not begin so means overwrite.
    m_overwriteInput = text.findIgnoreCase(names::CreateSiblingImage, 0) != 0;
  });
}

// Appends one entry to m_inputExpressions on each path that does not throw, because the index
// there is the input's position. A tag takes precedence over a test, and with neither a null entry
// holds the place, which makes the search fall back to the image index.
void AbstractImagingComponent::createExpressionListEntries(trel::iContext* context,
                                                           WideString& tagText,
                                                           WideString& testText) {
  trel::wrapClassForm(ComponentClassText, u"createExpressionListEntries()"_w, [&] {
    if (!tagText.isEmpty()) {
      WideString tag(tagText);
      // Removes a single trailing semicolon, so that the closing parenthesis of global("abc"); is
      // the last character for the next test.
      if (endsWith(tag, u";"_w)) tag.cut(tag.length() - 1);
      const bool global = tag.findIgnoreCase(u"global("_w) == 0 && endsWith(tag, u")"_w);
      if (global) {
        // 7 is the length of "global(". With the closing parenthesis cut too, global("abc") is
        // down to "abc" with its quotes.
        tag.erase(0, 7);
        tag.cut(tag.length() - 1);
        // The emptiness test guards the index accesses after it. The message shows the tag as the
        // parameter gave it, not the stripped copy.
        if (tag.isEmpty() || !isQuote(tag[0]) || !isQuote(tag[tag.length() - 1])) {
          throw trel::Exception("Invalid ImageTag String: %ls", tagText.c_str());
        }
        // The quotes go because createImageTagExpression adds its own around the bare text.
        tag.cut(tag.length() - 1);
        tag.erase(0, 1);
      }
      const trel::Ptr<trel::iExpression> expression =
          createImageTagExpression(context, tag.c_str());
      // The counted entry first, so that a failure never leaves a global mark without it.
      m_inputExpressions.append(expression);
      if (global) m_globalExpressions.append(expression.get());
    } else if (!testText.isEmpty()) {
      // The test text is parsed as it stands; the global() form is recognised for tags only.
      trel::qzExpressionParser::ParseSingleExpression(m_parsedExpression, testText, context);
      m_inputExpressions.append(m_parsedExpression);
    } else {
      m_inputExpressions.append(nullptr);
    }
  });
}

// Builds a comparison of the image tag property with the quoted tag: for abc, the property name
// followed by = 'abc'.
trel::Ptr<trel::iExpression> AbstractImagingComponent::createImageTagExpression(
    trel::iContext* context, const unsigned short* tag) {
  return trel::wrapClassForm(ComponentClassText, u"createImageTagExpression()"_w, [&] {
    WideString text(names::ImageTag);
    text.append(u" = "_w);
    appendTextLiteral(text, tag);
    trel::Ptr<trel::iExpression> expression;
    trel::qzExpressionParser::ParseSingleExpression(expression, text, context);
    return expression;
  });
}

// Parses through m_parsedExpression, which each call overwrites, as does the test branch of
// createExpressionListEntries.
void AbstractImagingComponent::addToExpressionList(const WideString& expressionText,
                                                   trel::iContext* context, ExpressionList& list) {
  trel::qzExpressionParser::ParseSingleExpression(m_parsedExpression, expressionText, context);
  list.append(m_parsedExpression);
}

// Expects the very object that stands in m_inputExpressions, since lookOnGlobals compares
// addresses.
void AbstractImagingComponent::addToGlobalExpressions(trel::iExpression* expression) {
  m_globalExpressions.append(expression);
}

// `position` has two uses: it picks the expression, and without one it is the zero-based index of
// the image in breadth-first order. Position 1 with a null entry gives the second image.
trel::Ptr<trel::iNode> AbstractImagingComponent::getInputNode(trel::iContext* context,
                                                              trel::iDataRecord* record,
                                                              unsigned int position) {
  trel::Ptr<trel::iNode> root =
      static_cast<trel::iNode*>(required(record)->getDataAs(trel::iNode::Tag));
  // The bound is tested before the access, so a position past the list is no error and goes to the
  // index search.
  if (position < m_inputExpressions.getCount() && m_inputExpressions[position]) {
    return getNodeWithExpressionBreadthFirst(root, m_inputExpressions[position], context);
  }
  return getImageByIndexBreadthFirst(root, position);
}
