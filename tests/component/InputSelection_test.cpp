// Input selection: tags and tests turned into selection expressions, the output options read
// from the parameters, and the input node found in a record.
#include <gtest/gtest.h>

#include <string>

#include "host/properties/CPropertyCollection.h"
#include "host/run/DataRecord.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::makeImage;
using trel::test::makeNode;
using trel::test::nameOf;
using trel::test::setText;
using trel::test::TestComponent;
using trel::test::utf8;
using trel::test::wide;
using NodePtr = trel::Ptr<trel::iNode>;
using WideString = trel::BaseString<unsigned short>;

// Each level that passes an exception on adds such a line to the message. The line starts with its
// own line feed, so the expected texts are built by plain concatenation, innermost level first.
const std::string CreateEntriesLine =
    "\nAbstractImagingComponent::createExpressionListEntries(): Travoline exception caught";
const std::string OneInputLine =
    "\nAbstractImagingComponent::onInitializeOneInput(): Travoline exception caught";

// The inherited run supplies the context and the parameters. It lives as long as the test, so
// loops that set parameters must remove those of the row before.
class InputSelectionTest : public trel::test::ImagingTest {
 protected:
  /// The text of the only input expression, "<null>" for a null entry.
  std::string onlyExpression() const {
    EXPECT_EQ(component->m_inputExpressions.getCount(), 1u);
    // The count is tested again because EXPECT_EQ does not stop the function, and the ASSERT
    // macros cannot be used in one that returns a value. Without this test an empty list would be
    // indexed.
    if (component->m_inputExpressions.getCount() != 1) return "<none>";
    const trel::Ptr<trel::iExpression>& entry = component->m_inputExpressions[0];
    return entry ? utf8(entry->getText()) : "<null>";
  }

  trel::Ptr<TestComponent> component = new TestComponent();
};

TEST_F(InputSelectionTest, TagsGiveImageTagExpressionsAndGlobalMarks) {
  struct Case {
    const char* tag;
    const char* expression;
    bool global;
  };
  // One trailing semicolon is dropped, so "Scan1;;" keeps "Scan1;". The global form ignores case
  // and accepts different quotes at its two ends; in "global(')" a single quote serves as both and
  // leaves an empty tag. Without the closing parenthesis the text is an ordinary tag, whose quotes
  // are doubled: global('Scan1' becomes 'global(''Scan1'''.
  const Case cases[] = {
      {"Scan1", "ImageTag = 'Scan1'", false},
      {"Scan1;", "ImageTag = 'Scan1'", false},
      {"Scan1;;", "ImageTag = 'Scan1;'", false},
      {";", "ImageTag = ''", false},
      {"global('Scan1')", "ImageTag = 'Scan1'", true},
      {"GLOBAL('Scan1');", "ImageTag = 'Scan1'", true},
      {"Global('Scan1\")", "ImageTag = 'Scan1'", true},
      {"global(\"Scan1\")", "ImageTag = 'Scan1'", true},
      {"global(')", "ImageTag = ''", true},
      {"global('Scan1'", "ImageTag = 'global(''Scan1'''", false},
      {"a'b", "ImageTag = 'a''b'", false},
      {"say \"hi\"", "ImageTag = 'say \"hi\"'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // A new component for each row, so that the single entry and the global mark can only come
    // from this tag.
    trel::Ptr<TestComponent> fresh = new TestComponent();
    WideString tag = wide(c.tag);
    WideString test = wide("");
    fresh->createExpressionListEntries(run.context(), tag, test);
    ASSERT_EQ(fresh->m_inputExpressions.getCount(), 1u);
    const trel::Ptr<trel::iExpression>& entry = fresh->m_inputExpressions[0];
    ASSERT_TRUE(entry);
    EXPECT_EQ(utf8(entry->getText()), c.expression);
    EXPECT_EQ(fresh->m_globalExpressions.getCount(), c.global ? 1u : 0u);
    // The mark is looked up by the expression itself, and it must agree with the count of global
    // expressions.
    EXPECT_EQ(fresh->lookOnGlobals(entry), c.global);
    // The tag is handed over as a variable, yet the caller's text must stay whole, with its
    // semicolon and its global wrapper.
    EXPECT_EQ(utf8(tag), c.tag);
  }
}

// Once the text has the form global(...), a quote is needed at both ends. Such a tag raises and is
// not taken as an ordinary one, unlike a text that lacks the closing parenthesis.
TEST_F(InputSelectionTest, AGlobalTagWithoutQuotesIsRefused) {
  for (const char* tag : {"global(Scan1)", "global()", "global('Scan1)", "global(Scan1')"}) {
    SCOPED_TRACE(tag);
    WideString tagText = wide(tag);
    WideString test = wide("");
    // The message repeats the tag as it was given, followed by the line of the one level passed
    // through.
    EXPECT_THROW_MESSAGE(component->createExpressionListEntries(run.context(), tagText, test),
                         trel::Exception,
                         std::string("Invalid ImageTag String: ") + tag + CreateEntriesLine);
    // The refused tag leaves no entry behind, so the same component can serve the next tag.
    EXPECT_TRUE(component->m_inputExpressions.isEmpty());
  }
}

TEST_F(InputSelectionTest, ATagIsComparedAsOneTextWhateverQuotesItHolds) {
  // Put between quotes without doubling, this tag would read as two conditions, ImageTag = 'x' or
  // ImageTag != '', and would select nearly any tagged node. With each quote doubled it stays one
  // literal.
  const char* crafted = "x' or ImageTag != '";
  const trel::Ptr<trel::iExpression> expression =
      TestComponent::createImageTagExpression(run.context(), wide(crafted).c_str());
  EXPECT_EQ(utf8(expression->getText()), "ImageTag = 'x'' or ImageTag != '''");

  NodePtr root = makeNode("root");
  NodePtr other = makeImage("other");
  NodePtr exact = makeImage("exact");
  setText(other, "ImageTag", "Other");
  setText(exact, "ImageTag", crafted);
  // The node with the other tag comes first, so a breadth-first search would return it if the tag
  // were read as two conditions.
  root->appendChild(other);
  root->appendChild(exact);
  trel::Ptr<trel::iExpression> selection = expression;
  EXPECT_EQ(nameOf(component->getNodeWithExpressionBreadthFirst(root, selection, run.context())),
            "exact");
  // A null tag text gives the same expression as an empty one; it does not raise.
  const trel::Ptr<trel::iExpression> empty =
      TestComponent::createImageTagExpression(run.context(), nullptr);
  EXPECT_EQ(utf8(empty->getText()), "ImageTag = ''");
}

// The tag wins over the test. With both empty the list still gets one entry, a null one, which
// getInputNode answers by position.
TEST_F(InputSelectionTest, TheTestTextIsParsedOnlyWithoutATag) {
  struct Case {
    const char* tag;
    const char* test;
    const char* expression;
  };
  const Case cases[] = {{"", "Score = 5", "Score = 5"},
                        {"Scan1", "Score = 5", "ImageTag = 'Scan1'"},
                        {"", "", "<null>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " / " + c.test);
    // The fixture's component is replaced because onlyExpression reads that member and expects
    // exactly one entry.
    component = new TestComponent();
    WideString tag = wide(c.tag);
    WideString test = wide(c.test);
    component->createExpressionListEntries(run.context(), tag, test);
    EXPECT_EQ(onlyExpression(), c.expression);
  }
  // This looks at the component of the last row, where both texts were empty: nothing was parsed,
  // so no parsed expression is held.
  EXPECT_EQ(component->m_parsedExpression.get(), nullptr);
}

TEST_F(InputSelectionTest, OneInputInitializationReadsTheTagOrTheFirstTestValue) {
  struct Case {
    const char* what;
    const char* tag;
    const char* test;
    const char* expression;
  };
  // A null here means that the parameter is not set at all, while "" means set but empty; the row
  // with two empty texts is accepted and gives a null entry. Of a test with several lines only the
  // first is used: "Score = 5\nScore = 1" gives "Score = 5".
  const Case cases[] = {{"tag only", "Scan1", nullptr, "ImageTag = 'Scan1'"},
                        {"test only", nullptr, "Score = 5\nScore = 1", "Score = 5"},
                        {"both", "Scan1", "Score = 5", "ImageTag = 'Scan1'"},
                        {"both empty", "", "", "<null>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both parameters are removed first, or the tag of the first row would still win in the row
    // that has only a test.
    run.removeParameter("Input Image Tag");
    run.removeParameter("Input Image Test");
    if (c.tag != nullptr) run.setParameter("Input Image Tag", c.tag);
    if (c.test != nullptr) run.setParameter("Input Image Test", c.test);
    EXPECT_EQ(component->onInitializeOneInput(run.context(), false), 1);
    EXPECT_EQ(onlyExpression(), c.expression);
    // Initialization also has to leave an operator in place, whichever parameter supplied the
    // expression.
    EXPECT_TRUE(component->m_operator);
  }
}

// The counterpart of the row with two empty texts: with neither parameter set, initialization
// raises.
TEST_F(InputSelectionTest, OneInputInitializationNeedsATagOrATest) {
  EXPECT_THROW_MESSAGE(component->onInitializeOneInput(run.context(), false), trel::Exception,
                       "Missing required input images parameters" + OneInputLine);
}

TEST_F(InputSelectionTest, FailuresOnTheWayCollectOneLinePerLevel) {
  run.setParameter("Input Image Test", "Width == 5");
  // In "Width == 5" the first equals sign is at column 7 and the second at column 8, where a value
  // should begin. The parser's message comes first, then the line of createExpressionListEntries,
  // then that of onInitializeOneInput.
  EXPECT_THROW_MESSAGE(component->onInitializeOneInput(run.context(), false), trel::Exception,
                       "Expression error at column 8: expected a value, found '='" +
                           CreateEntriesLine + OneInputLine);
  // With a null context the operator set-up fails before any expression is made, so the line of
  // createExpressionListEntries is missing although the faulty test is still set.
  EXPECT_THROW_MESSAGE(
      component->onInitializeOneInput(nullptr, false), trel::Exception,
      "Error configuring the 'ImagingOperator Factory' RC[-1].\nAbstractImagingComponent::"
      "onInitialize: Travoline exception caught" +
          OneInputLine);
}

TEST_F(InputSelectionTest, OutputBehaviourIsASiblingOnlyForTextsBeginningWithCreateSiblingImage) {
  struct Case {
    const char* outputBehavior;
    const char* overwriteInputImage;
    bool overwrite;
  };
  // The text must begin with "Create Sibling Image" in any case, and more may follow it. A shorter
  // text, or the words further in, means overwrite. "Overwrite Input Image" counts only when
  // "Output Behavior" is not set, and despite its name it is read by the same rule: "yes"
  // overwrites, and so would any other text without that beginning. In the last row "Output
  // Behavior" decides.
  const Case cases[] = {
      {"Create Sibling Image", nullptr, false},
      {"create sibling image", nullptr, false},
      {"CREATE SIBLING IMAGE and keep the input", nullptr, false},
      {"Overwrite Input Image", nullptr, true},
      {"", nullptr, true},
      {"Please Create Sibling Image", nullptr, true},
      {"Create Sibling", nullptr, true},
      {nullptr, "Create Sibling Image", false},
      {nullptr, "yes", true},
      {"Overwrite Input Image", "Create Sibling Image", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outputBehavior ? c.outputBehavior : "-") + " / " +
                 (c.overwriteInputImage ? c.overwriteInputImage : "-"));
    trel::Ptr<trel::CPropertyCollection> parameters = new trel::CPropertyCollection();
    // A null leaves the parameter out, which differs from the row with "", where it is set and
    // means overwrite.
    if (c.outputBehavior != nullptr) {
      parameters->setProperty(u"Output Behavior"_w, wide(c.outputBehavior).c_str(), false);
    }
    if (c.overwriteInputImage != nullptr) {
      parameters->setProperty(u"Overwrite Input Image"_w, wide(c.overwriteInputImage).c_str(),
                              false);
    }
    // The member starts as the opposite of the expected value, so a call that stored nothing would
    // fail.
    component->m_overwriteInput = !c.overwrite;
    component->determineOutputBehaviour(parameters);
    EXPECT_EQ(component->m_overwriteInput, c.overwrite);
  }
  // With neither parameter there is no default; the call raises and names both.
  trel::Ptr<trel::CPropertyCollection> empty = new trel::CPropertyCollection();
  EXPECT_THROW_MESSAGE(component->determineOutputBehaviour(empty), trel::Exception,
                       "Required parameter Output Behavior/Overwrite Input Image not found\n"
                       "AbstractImagingComponent::determineOutputBehaviour(): Travoline exception "
                       "caught");
}

TEST_F(InputSelectionTest, PropertiesToCopyAreReadWithTheOutputOptions) {
  struct Case {
    const char* what;
    const char* propertiesToCopy;
    const char* list;
    const char* prefix;
    const char* expectedList;
    const char* expectedPrefix;
  };
  // "from list", in any case, is replaced by the list parameter, and by an empty text when that is
  // missing. Other texts are kept as they are, so "All" ignores the list "A,B". Without
  // "Properties To Copy" both the list and the prefix are ignored. A missing prefix is empty.
  const Case cases[] = {
      {"a list of names", "Width,Height", nullptr, "In_", "Width,Height", "In_"},
      {"from the list parameter", "from list", "A,B", "P_", "A,B", "P_"},
      {"from a missing list parameter", "FROM LIST", nullptr, nullptr, "", ""},
      {"list and prefix alone", nullptr, "A,B", "P_", "", ""},
      {"a keyword", "All", "A,B", nullptr, "All", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trel::Ptr<TestComponent> fresh = new TestComponent();
    // Neither of these is under test, but initialization raises without a tag or a test, and
    // reading the output options raises without an output behaviour.
    run.setParameter("Input Image Tag", "Scan1");
    run.setParameter("Output Behavior", "Create Sibling Image");
    // The parameters outlive a row, so a null in the table would otherwise mean the value of the
    // row before.
    for (const char* name :
         {"Properties To Copy", "Properties To Copy List", "Properties To Copy Prefix"}) {
      run.removeParameter(name);
    }
    if (c.propertiesToCopy != nullptr) run.setParameter("Properties To Copy", c.propertiesToCopy);
    if (c.list != nullptr) run.setParameter("Properties To Copy List", c.list);
    if (c.prefix != nullptr) run.setParameter("Properties To Copy Prefix", c.prefix);
    fresh->onInitializeOneInput(run.context(), true);
    EXPECT_FALSE(fresh->m_overwriteInput);
    EXPECT_EQ(trel::toUtf8(fresh->m_propertiesToCopy.c_str()), c.expectedList);
    EXPECT_EQ(trel::toUtf8(fresh->m_propertiesToCopyPrefix.c_str()), c.expectedPrefix);
  }
}

// With the flag false the output parameters are not read, though they are set: the component has
// the cleared values that initialization gives it.
TEST_F(InputSelectionTest, WithoutTheOutputOptionsFlagTheyKeepWhatInitializationSet) {
  run.setParameter("Input Image Tag", "Scan1");
  run.setParameter("Output Behavior", "Overwrite Input Image");
  run.setParameter("Properties To Copy", "All");
  run.setParameter("Properties To Copy Prefix", "P_");
  // The old text shows that initialization really clears the member; a new component alone could
  // not tell.
  component->m_propertiesToCopy = wide("stale");
  component->onInitializeOneInput(run.context(), false);
  // The parameter asks for overwriting, so false here means that it was not consulted.
  EXPECT_FALSE(component->m_overwriteInput);
  EXPECT_TRUE(component->m_propertiesToCopy.isEmpty());
  EXPECT_TRUE(component->m_propertiesToCopyPrefix.isEmpty());

  run.removeParameter("Output Behavior");
  // The same run without "Output Behavior" raises as soon as the flag is true, so the parameter is
  // required only when the output options are asked for.
  EXPECT_THROW_MESSAGE(component->onInitializeOneInput(run.context(), true), trel::Exception,
                       "Required parameter Output Behavior/Overwrite Input Image not found\n"
                       "AbstractImagingComponent::determineOutputBehaviour(): Travoline exception "
                       "caught" +
                           OneInputLine);
}

// Initialization starts from empty lists. If the global marks were kept, the mark of 'Scan1' would
// outlast its expression.
TEST_F(InputSelectionTest, InitializingAgainLeavesExactlyTheNewEntry) {
  run.setParameter("Input Image Tag", "global('Scan1')");
  component->onInitializeOneInput(run.context(), false);
  run.setParameter("Input Image Tag", "Scan2");
  component->onInitializeOneInput(run.context(), false);
  EXPECT_EQ(onlyExpression(), "ImageTag = 'Scan2'");
  EXPECT_TRUE(component->m_globalExpressions.isEmpty());
}

// An index with an expression selects by that expression; an index without one, or with a null
// entry, selects by position in the record.
TEST_F(InputSelectionTest, TheInputNodeIsFoundByExpressionOrByPosition) {
  NodePtr root = makeNode("root");
  NodePtr first = makeImage("first");
  NodePtr second = makeImage("second");
  setText(second, "ImageTag", "Scan1");
  root->appendChild(first);
  root->appendChild(second);
  trel::Ptr<trel::DataRecord> record = new trel::DataRecord(root);

  // No expressions exist yet, so index 0 means the first image and not the root.
  EXPECT_EQ(nameOf(component->getInputNode(run.context(), record, 0)), "first");
  WideString tag = wide("Scan1");
  WideString test = wide("");
  component->createExpressionListEntries(run.context(), tag, test);
  // The same index now gives the second image, because entry 0 asks for the tag 'Scan1'.
  EXPECT_EQ(nameOf(component->getInputNode(run.context(), record, 0)), "second");
  // The list has one entry, so index 1 falls back to the position, where the second image stands.
  // Index 2 is past the last image and gives null, without raising.
  EXPECT_EQ(nameOf(component->getInputNode(run.context(), record, 1)), "second");
  EXPECT_EQ(nameOf(component->getInputNode(run.context(), record, 2)), "<null>");

  WideString none = wide("");
  trel::Ptr<TestComponent> byPosition = new TestComponent();
  // Two empty texts store a null entry at index 0, which must be treated like no entry and not be
  // evaluated.
  byPosition->createExpressionListEntries(run.context(), none, none);
  EXPECT_EQ(nameOf(byPosition->getInputNode(run.context(), record, 0)), "first");
}

TEST_F(InputSelectionTest, ExpressionsAreAddedToTheListGivenAndParseFailuresPassUnchanged) {
  component->addToExpressionList(wide("Score = 1"), run.context(), component->m_expressions);
  component->addToExpressionList(wide("Score = 2"), run.context(), component->m_expressions);
  ASSERT_EQ(component->m_expressions.getCount(), 2u);
  EXPECT_EQ(utf8(component->m_expressions[1]->getText()), "Score = 2");
  // The component also holds the expression parsed last, and it is the same object as the list's
  // newest entry, not a copy.
  EXPECT_EQ(component->m_parsedExpression.get(), component->m_expressions[1].get());
  // "Score =" is seven characters long, so the missing value is reported at column 8. Unlike
  // createExpressionListEntries, this method adds no line of its own to the message.
  EXPECT_THROW_MESSAGE(
      component->addToExpressionList(wide("Score ="), run.context(), component->m_expressions),
      trel::Exception, "Expression error at column 8: expected a value, found end of expression");
  // The failed text adds nothing, and the two earlier entries remain.
  EXPECT_EQ(component->m_expressions.getCount(), 2u);
}

}  // namespace
