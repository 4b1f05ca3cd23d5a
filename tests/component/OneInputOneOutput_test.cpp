// The road of one data record through a one-input one-output component: input found, operator
// run, output placed next to the input or in its place, annotated, and the outcome told.
#include <gtest/gtest.h>

#include <string>

#include "globals/GlobalImageStore.h"
#include "host/core/LeakDetector.h"
#include "host/properties/Value.h"
#include "host/run/DataRecord.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::makeImage;
using trel::test::makeNode;
using trel::test::OperatorLog;
using trel::test::setText;
using trel::test::TestComponent;
using trel::test::textOf;
using trel::test::treeOf;
using NodePtr = trel::Ptr<trel::iNode>;
using RecordPtr = trel::Ptr<trel::DataRecord>;

// The two values of "Output Behavior" used here. The first adds the output after the last child of
// the input's parent, the second puts it at the input's own position.
constexpr const char* Sibling = "Create Sibling Image";
constexpr const char* Overwrite = "Overwrite Input Image";
// The class name under which the leak detector counts live images. The count stays at zero if it
// does not match the test image's class exactly.
constexpr const char* ImageClass = "KorVane.data.TestImage";
// The process call adds this line to the message of an exception that passes through it. Expected
// texts are therefore the first message with this string behind it, and the leading line break is
// part of the comparison.
const std::string ProcessLine =
    "\nAbstractImagingComponent::onProcessOneInputOneOutput(): Travoline exception caught";

/// The input image of every record: 6 by 5, with a tag, a history and one more property.
NodePtr makeInput() {
  // The image is 6 wide but has no "Width" property yet, so a "Width=6" seen later was written by
  // the component.
  NodePtr input = makeImage("input", 6, 5);
  setText(input, "ImageTag", "In");
  setText(input, "ImageHistory", "H0");
  setText(input, "Custom", "c");
  return input;
}

/// root(before,input,after), or the input alone as the root.
RecordPtr makeRecord(bool inputIsRoot) {
  // Without a parent there is no child list to add a sibling to, which is why this shape is tested
  // apart from the other.
  if (inputIsRoot) return new trel::DataRecord(makeInput());
  NodePtr root = makeNode("root");
  // The order fixes the indices the tests rely on: the input is child 1, and an output added as a
  // sibling becomes child 3.
  root->appendChild(makeNode("before"));
  root->appendChild(makeInput());
  root->appendChild(makeNode("after"));
  return new trel::DataRecord(root);
}

/// The first node of that name in depth-first order, the start included.
trel::iNode* findByName(trel::iNode* node, const char* name) {
  // A null start is returned as it is, so the caller gets nullptr just as for a name that is not
  // found. The pointer returned holds no reference; the tree must outlive its use.
  if (node == nullptr || trel::toUtf8(node->getName()) == name) return node;
  for (unsigned int i = 0; i < node->getNumberOfChildren(); ++i) {
    if (trel::iNode* found = findByName(node->getChildAt(i), name)) return found;
  }
  return nullptr;
}

/// Selected properties of a node, "-" for a missing one.
std::string annotations(trel::iNode* node) {
  std::string text;
  for (const char* name :
       {"ImageTag", "ImageHistory", "Custom", "In_Custom", "Width", "PixelType"}) {
    // A property that is present but empty prints as "ImageTag=", a missing one as "ImageTag=-",
    // so the two cannot be confused in an expected text.
    const std::string value = textOf(node, name);
    text +=
        std::string(text.empty() ? "" : " ") + name + "=" + (value == "<missing>" ? "-" : value);
  }
  return text;
}

class OneInputOneOutputTest : public trel::test::ImagingTest {
 protected:
  /// A component initialised for one input by position, with the given output behaviour.
  trel::Ptr<TestComponent> initialized(const unsigned short* operation, const char* behaviour) {
    // The input tag has to be set before onInitializeOneInput, which fixes what the component
    // searches for; a later change of that parameter does not reach it. The output tag is
    // different: it is looked up while a record is processed, so a test may still change it after
    // this method returns.
    trel::Ptr<TestComponent> component = new TestComponent(operation);
    run.setParameter("Input Image Tag", "");
    run.setParameter("Output Behavior", behaviour);
    run.setParameter("Output Image Tag", "Out1");
    component->onInitializeOneInput(run.context(), true);
    return component;
  }
};

/// The list a user writes after the form a declaration shows ("PROPERTY" and its separator).
std::string listAsDeclared(const TestComponent& component, const char* parameter, const char* first,
                           const char* second) {
  // Takes the separator from the declaration instead of assuming one. "PROPERTY" has 8 characters,
  // so index 8 is the character right after it; if that is a comma, "Custom" and "ImageHistory"
  // become "Custom,ImageHistory". An undeclared parameter, or a form without a separator, gives an
  // empty string, which the caller must reject.
  for (const ParameterDeclaration& declaration : component.getParameterDeclarations()) {
    if (std::string(declaration.name) != parameter) continue;
    const std::string form = declaration.acceptedValues;
    if (form.rfind("PROPERTY", 0) != 0 || form.size() <= 8) return "";
    return first + form.substr(8, 1) + second;
  }
  return "";
}

TEST_F(OneInputOneOutputTest, AListWrittenAsItsDeclarationShowsIsCopied) {
  const trel::Ptr<TestComponent> declaring = new TestComponent();
  const struct {
    const char* parameter;
    // Null puts the list itself into "Properties To Copy"; "From List" there sends the component
    // to "Properties To Copy List" for the names.
    const char* propertiesToCopy;
  } cases[] = {
      {"Properties To Copy", nullptr},
      {"Properties To Copy List", "From List"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter);
    const std::string list = listAsDeclared(*declaring, c.parameter, "Custom", "ImageHistory");
    // An empty list would copy nothing and make the later failures hard to read, so a changed
    // declaration is reported here.
    ASSERT_FALSE(list.empty());
    run.setParameter("Properties To Copy",
                     c.propertiesToCopy != nullptr ? c.propertiesToCopy : list.c_str());
    run.setParameter("Properties To Copy List", list.c_str());
    run.setParameter("Properties To Copy Prefix", "In_");
    trel::Ptr<TestComponent> component = initialized(u"CopyImage"_w, Sibling);
    RecordPtr record = makeRecord(false);
    ASSERT_EQ(component->onProcessOneInputOneOutput(run.context(), record), 1);
    trel::iNode* output = findByName(record->getRootNode(), "output");
    ASSERT_NE(output, nullptr);
    // Two names are checked because a wrong separator would turn the list into one unknown name,
    // and neither property would arrive.
    EXPECT_EQ(textOf(output, "In_Custom"), "c");
    EXPECT_EQ(textOf(output, "In_ImageHistory"), "H0");
  }
}

// The input carries the basic properties of a 40-slice grey volume, as a step before it wrote
// them; the output that replaces it is a two-dimensional colour image.
TEST_F(OneInputOneOutputTest, AnOverwritingOutputKeepsNoBasicPropertyItsImageDoesNotHave) {
  // Overwriting copies the input's properties to the output, so values that describe the old image
  // could come along with them.
  trel::Ptr<TestComponent> component = initialized(u"Flatten"_w, Overwrite);
  RecordPtr record = makeRecord(false);
  trel::iNode* input = record->getRootNode()->getChildAt(1);
  for (const char* name : {"Depth", "ImagePixelIntensityMinimum", "ImagePixelIntensityMaximum"}) {
    // The value is just a marker. What matters is that the three properties exist on the input
    // before the call.
    setText(input, name, "40");
  }
  ASSERT_EQ(component->onProcessOneInputOneOutput(run.context(), record), 1);
  trel::iNode* output = findByName(record->getRootNode(), "output");
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(textOf(output, "PixelType"), "color");
  // "Custom" shows that the copy did take place. Without this check, the missing properties below
  // would also be satisfied by an output that received nothing.
  EXPECT_EQ(textOf(output, "Custom"), "c");
  for (const char* name : {"Depth", "ImagePixelIntensityMinimum", "ImagePixelIntensityMaximum"}) {
    EXPECT_EQ(textOf(output, name), "<missing>") << name;
  }
}

TEST_F(OneInputOneOutputTest, EveryPlacementGivesItsTreeAnnotationsAndOutcome) {
  // The input as makeInput leaves it. It is expected even where the input was replaced in the
  // tree, since copying must not alter the source.
  const char* untouchedInput =
      "ImageTag=In ImageHistory=H0 Custom=c In_Custom=- Width=- PixelType=-";
  // An overwriting output takes the input's properties under their own names, so "Custom" stays
  // and "In_Custom" does not appear. The tag is then replaced, and the history becomes "H0", a
  // semicolon and the new tag.
  const char* annotatedCopy =
      "ImageTag=Out1 ImageHistory=H0;Out1 Custom=c In_Custom=- Width=6 PixelType=unsigned char";
  struct Case {
    const char* what;
    const unsigned short* operation;
    const char* behaviour;
    bool inputIsRoot;
    const char* tree;
    // The node name to search for in the finished tree. An operator that hands back its input
    // yields no node called "output", so that case looks for "input".
    const char* outputName;
    const char* output;
    const char* input;
  };
  // Sibling outputs receive the listed property under its prefix, "Custom" becoming "In_Custom",
  // while overwriting ones keep the plain name. When the input is the root, a sibling needs a new
  // unnamed parent, hence "(input,output)". In the last case input and output are one node, so
  // both expected texts are the annotated one.
  const Case cases[] = {
      {"sibling of a child", u"CopyImage"_w, Sibling, false, "root(before,input,after,output)",
       "output",
       "ImageTag=Out1 ImageHistory=H0;Out1 Custom=- In_Custom=c Width=6 PixelType=unsigned char",
       untouchedInput},
      {"sibling of the root", u"CopyImage"_w, Sibling, true, "(input,output)", "output",
       "ImageTag=Out1 ImageHistory=H0;Out1 Custom=- In_Custom=c Width=6 PixelType=unsigned char",
       untouchedInput},
      {"overwrite a child", u"CopyImage"_w, Overwrite, false, "root(before,output,after)", "output",
       annotatedCopy, untouchedInput},
      {"overwrite the root", u"CopyImage"_w, Overwrite, true, "output", "output", annotatedCopy,
       untouchedInput},
      {"overwrite with the input itself", u"ReturnInput"_w, Overwrite, false,
       "root(before,input,after)", "input", annotatedCopy, annotatedCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "Missing" is not on the input. It must be passed over without an error and without stopping
    // the copy of "Custom".
    run.setParameter("Properties To Copy", "Custom,Missing");
    run.setParameter("Properties To Copy Prefix", "In_");
    trel::Ptr<TestComponent> component = initialized(c.operation, c.behaviour);
    RecordPtr record = makeRecord(c.inputIsRoot);
    // Counted pointers are needed here: overwriting takes the input out of the record, and its
    // annotations and address are still compared afterwards.
    const NodePtr root = record->getRootNode();
    const NodePtr input = c.inputIsRoot ? root : NodePtr(root->getChildAt(1));
    // The log is shared between operators, so it is cleared to make the contexts checked below
    // those of this call.
    OperatorLog::reset();

    EXPECT_EQ(component->onProcessOneInputOneOutput(run.context(), record), 1);

    // The root is fetched again because placing the output may have given the record a new one.
    EXPECT_EQ(treeOf(record->getRootNode()), c.tree);
    trel::iNode* output = findByName(record->getRootNode(), c.outputName);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(annotations(output), c.output);
    EXPECT_EQ(annotations(input), c.input);
    EXPECT_TRUE(record->hasOutcome());
    EXPECT_EQ(record->getOutcome(), 1);
    // The operator saw the record's root and the input as its two expression contexts.
    const OperatorLog& log = OperatorLog::get();
    EXPECT_EQ(log.contextCount, 2u);
    // Compared with the root held from before the call, which in two of the cases is no longer the
    // record's root.
    EXPECT_EQ(log.contextNodes[0], root.get());
    EXPECT_EQ(log.contextNodes[1], input.get());
    // The component keeps no reference to the record's nodes once the record is done.
    const int inputReferences = input->getReferenceCount();
    const int outputReferences = output->getReferenceCount();
    // A reference still held by the component would be released here and lower one of the two
    // counts.
    component = nullptr;
    EXPECT_EQ(input->getReferenceCount(), inputReferences);
    EXPECT_EQ(output->getReferenceCount(), outputReferences);
  }
}

TEST_F(OneInputOneOutputTest, AnOutputThatIsNoImageGetsOnlyTheHistory) {
  trel::Ptr<TestComponent> component = initialized(u"PlainNodeOutput"_w, Sibling);
  RecordPtr record = makeRecord(false);
  component->onProcessOneInputOneOutput(run.context(), record);
  trel::iNode* output = record->getRootNode()->getChildAt(3);
  // The output tag is set to "Out1", yet it shows up neither as a tag nor in the history: after
  // "H0" comes the separator and an empty entry.
  EXPECT_EQ(annotations(output),
            "ImageTag=- ImageHistory=H0; Custom=- In_Custom=- Width=- PixelType=-");

  RecordPtr withoutHistory = makeRecord(false);
  withoutHistory->getRootNode()->getChildAt(1)->getProperties()->removeProperty(u"ImageHistory"_w);
  component->onProcessOneInputOneOutput(run.context(), withoutHistory);
  // With no history on the input and an empty entry there is nothing to join. The result is an
  // empty text rather than a lone semicolon, and the property itself is present, since textOf
  // would otherwise give "<missing>".
  EXPECT_EQ(textOf(withoutHistory->getRootNode()->getChildAt(3), "ImageHistory"), "");
}

TEST_F(OneInputOneOutputTest, TheOutputTagComesFromOutputImageTagThenImageTagElseTheHistoryEntry) {
  struct Case {
    const char* what;
    // Null means the parameter is removed, which differs from an empty text: null lets the search
    // go on to "ImageTag", while an empty text ends it.
    const char* outputImageTag;
    const char* imageTag;
    const char* tag;
    const char* history;
  };
  // In the last two rows no tag is found, so the output keeps "In", copied from the input by
  // overwriting, and the history takes the component's own entry instead of a tag. The last row
  // has "Other" at hand and still ignores it.
  const Case cases[] = {
      {"Output Image Tag", "Out1", "Other", "Out1", "H0;Out1"},
      {"ImageTag", nullptr, "Other", "Other", "H0;Other"},
      {"neither, so the copied tag stays", nullptr, nullptr, "In", "H0;made by the test"},
      {"an empty Output Image Tag", "", "Other", "In", "H0;made by the test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trel::Ptr<TestComponent> component = initialized(u"CopyImage"_w, Overwrite);
    component->m_historyEntry = trel::test::wide("made by the test");
    // Initialization set "Output Image Tag" to "Out1", and the case before may have left
    // "ImageTag" behind. Both are removed so that a null in the table really means absent.
    run.removeParameter("Output Image Tag");
    run.removeParameter("ImageTag");
    if (c.outputImageTag != nullptr) run.setParameter("Output Image Tag", c.outputImageTag);
    if (c.imageTag != nullptr) run.setParameter("ImageTag", c.imageTag);
    RecordPtr record = makeRecord(false);
    component->onProcessOneInputOneOutput(run.context(), record);
    trel::iNode* output = record->getRootNode()->getChildAt(1);
    EXPECT_EQ(textOf(output, "ImageTag"), c.tag);
    EXPECT_EQ(textOf(output, "ImageHistory"), c.history);
  }
}

TEST_F(OneInputOneOutputTest, TheHistoryJoinsTheInputsTextWhateverItsLengthOrKind) {
  struct Case {
    const char* what;
    // The history's text before the call, also for the number, whose text form is used in the
    // expected result.
    std::string previous;
    bool asNumber;
  };
  // Lengths on both sides of the room a short history is built in, and past it.
  const Case cases[] = {
      {"empty", "", false},
      {"250 units", std::string(250, 'h'), false},
      {"251 units", std::string(251, 'h'), false},
      {"255 units", std::string(255, 'h'), false},
      {"256 units", std::string(256, 'h'), false},
      {"1000 units", std::string(1000, 'h'), false},
      {"a number", "12", true},
  };
  // One component serves the whole table, so a long history followed by a short one also shows
  // that nothing of the earlier text is left over.
  trel::Ptr<TestComponent> component = initialized(u"CopyImage"_w, Sibling);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordPtr record = makeRecord(false);
    trel::iPropertyCollection* properties = record->getRootNode()->getChildAt(1)->getProperties();
    if (c.asNumber) {
      // A history stored as a number is read as text: 12.0 becomes "12" and the result "12;Out1".
      properties->setProperty(u"ImageHistory"_w, trel::DoubleValue(12.0), false);
    } else {
      properties->setProperty(u"ImageHistory"_w, trel::test::wide(c.previous).c_str(), false);
    }
    component->onProcessOneInputOneOutput(run.context(), record);
    EXPECT_EQ(textOf(record->getRootNode()->getChildAt(3), "ImageHistory"), c.previous + ";Out1");
  }
}

TEST_F(OneInputOneOutputTest, AHistoryGrowsRecordAfterRecordOnTheSameImage) {
  // The operator returns the input itself, so each pass starts from the history the last one
  // wrote: "H0;Out1", then "H0;Out1;Out1". After 80 passes the text has 2 + 80 * 5 = 402
  // characters.
  trel::Ptr<TestComponent> component = initialized(u"ReturnInput"_w, Overwrite);
  RecordPtr record = makeRecord(false);
  std::string expected = "H0";
  for (int i = 0; i < 80; ++i) {
    component->onProcessOneInputOneOutput(run.context(), record);
    expected += ";Out1";
    // An assertion, not an expectation, so the loop ends at the first wrong length, and the pass
    // number tells where the growth broke.
    ASSERT_EQ(textOf(record->getRootNode()->getChildAt(1), "ImageHistory"), expected) << i;
  }
}

/// Rewrites the history of the image it annotates, as a concrete component may.
class HistoryRewritingComponent : public TestComponent {
 public:
  using TestComponent::TestComponent;

 protected:
  // With an operator that returns its input, the image passed here is the input, so this destroys
  // the very history the component has to extend.
  void addBasicImageProperties(BaseImage* image) override {
    image->getProperties()->removeProperty(u"ImageHistory"_w);
    trel::test::setText(image, "ImageHistory", "rewritten");
  }
};

TEST_F(OneInputOneOutputTest, TheHistoryIsTheInputsAsItWasBeforeTheBasicProperties) {
  // The fixture's helper creates a plain TestComponent, so its steps are repeated here for the
  // derived class.
  trel::Ptr<HistoryRewritingComponent> component = new HistoryRewritingComponent(u"ReturnInput"_w);
  run.setParameter("Input Image Tag", "");
  run.setParameter("Output Behavior", Overwrite);
  run.setParameter("Output Image Tag", "Out1");
  component->onInitializeOneInput(run.context(), true);
  RecordPtr record = makeRecord(false);
  component->onProcessOneInputOneOutput(run.context(), record);
  // "H0" can survive only if the component read the history before calling addBasicImageProperties
  // and wrote the joined text after it. Reading it later would give "rewritten;Out1".
  EXPECT_EQ(textOf(record->getRootNode()->getChildAt(1), "ImageHistory"), "H0;Out1");
}

TEST_F(OneInputOneOutputTest, AnUnsuccessfulOperatorStillPlacesItsOutputAndTheRecordHearsIt) {
  trel::Ptr<TestComponent> component = initialized(u"UnsuccessfulCopy"_w, Sibling);
  RecordPtr record = makeRecord(false);
  // The return value is 1 here as it is for a successful operator. The difference shows in the
  // record's outcome, which is 2 instead of 1, so a caller must look there.
  EXPECT_EQ(component->onProcessOneInputOneOutput(run.context(), record), 1);
  EXPECT_EQ(treeOf(record->getRootNode()), "root(before,input,after,output)");
  EXPECT_EQ(textOf(record->getRootNode()->getChildAt(3), "ImageTag"), "Out1");
  EXPECT_EQ(record->getOutcome(), 2);
}

TEST_F(OneInputOneOutputTest, ExactlyOneOutputMustComeBack) {
  struct Case {
    const unsigned short* operation;
    // How many live images should disappear together with the component, that is, those the
    // operator returned before the call failed.
    long imagesHeld;
  };
  const Case cases[] = {{u"NoOutput"_w, 0}, {u"TwoOutputs"_w, 2}, {u"NullOutput"_w, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(trel::toUtf8(c.operation));
    trel::Ptr<TestComponent> component = initialized(c.operation, Sibling);
    RecordPtr record = makeRecord(false);
    // None, two and a null output end in the same message, so the check covers both the count and
    // the node itself.
    EXPECT_THROW_MESSAGE(component->onProcessOneInputOneOutput(run.context(), record),
                         trel::Exception, "Operation failed - output data missing" + ProcessLine);
    EXPECT_FALSE(record->hasOutcome());
    EXPECT_EQ(treeOf(record->getRootNode()), "root(before,input,after)");
    // The contexts were the call's own, so none is left behind.
    EXPECT_TRUE(component->m_expressionContexts.isEmpty());
    // A failure leaves the node lists as they were: the component holds the input and the
    // images the operator gave back until the next record, or until it goes.
    const trel::iNode* input = record->getRootNode()->getChildAt(1);
    const int inputReferences = input->getReferenceCount();
    const long images = trel::LeakDetector::liveCount(ImageClass);
    component = nullptr;
    // The component held exactly one reference to the input. For two outputs the live count must
    // also fall by 2, and in the other cases it must not change.
    EXPECT_EQ(input->getReferenceCount(), inputReferences - 1);
    EXPECT_EQ(trel::LeakDetector::liveCount(ImageClass), images - c.imagesHeld);
  }
}

TEST_F(OneInputOneOutputTest, ARecordWithoutTheInputIsRefused) {
  trel::Ptr<TestComponent> byPosition = initialized(u"CopyImage"_w, Sibling);
  NodePtr root = makeNode("root");
  // A node that is no image, so a search by position passes over it and finds nothing.
  root->appendChild(makeNode("plain"));
  RecordPtr noImage = new trel::DataRecord(root);
  EXPECT_THROW_MESSAGE(byPosition->onProcessOneInputOneOutput(run.context(), noImage),
                       trel::Exception, "Input not found." + ProcessLine);

  // This changes the parameter after byPosition was initialized. That component goes on searching
  // by position, as its empty tag further down shows.
  run.setParameter("Input Image Tag", "Missing");
  trel::Ptr<TestComponent> byTag = new TestComponent();
  byTag->onInitializeOneInput(run.context(), true);
  RecordPtr record = makeRecord(false);
  EXPECT_THROW_MESSAGE(byTag->onProcessOneInputOneOutput(run.context(), record), trel::Exception,
                       "Input not found." + ProcessLine);
  EXPECT_FALSE(record->hasOutcome());
  // The search comes before the operator, so a record without its input never reaches it.
  EXPECT_EQ(OperatorLog::get().operateCalls, 0);

  // The component says what it looked for, so that a host can say why; a record that has its
  // input clears it.
  ASSERT_NE(byTag->getMissingInput(), nullptr);
  EXPECT_EQ(byTag->getMissingInput()->tag, "Missing");
  EXPECT_EQ(byTag->getMissingInput()->test, "");
  ASSERT_NE(byPosition->getMissingInput(), nullptr);
  EXPECT_EQ(byPosition->getMissingInput()->tag, "");
  // The image in this record is not tagged "Missing", so finding it also proves that the tag set
  // later had no effect on this component.
  byPosition->onProcessOneInputOneOutput(run.context(), makeRecord(false));
  EXPECT_EQ(byPosition->getMissingInput(), nullptr);
}

TEST_F(OneInputOneOutputTest, WithoutAnOperatorTheCallRaises) {
  // onInitializeOneInput is left out on purpose, as it is the step that gives the component its
  // operator. The null dereference is raised as an exception and gets the same added line as other
  // failures.
  trel::Ptr<TestComponent> component = new TestComponent();
  RecordPtr record = makeRecord(false);
  EXPECT_THROW_MESSAGE(component->onProcessOneInputOneOutput(run.context(), record),
                       trel::Exception, "Cannot dereference a NULL pointer" + ProcessLine);
}

TEST_F(OneInputOneOutputTest, TheOperatorIsInitializedWithTheFirstRecordOnly) {
  run.setParameter("Input Image Tag", "In");
  trel::Ptr<TestComponent> component = new TestComponent();
  component->onInitializeOneInput(run.context(), false);
  for (int i = 0; i < 3; ++i) {
    // The input is the root in records 0 and 2 and a child in record 1, so the component has to
    // find it afresh each time.
    RecordPtr record = makeRecord(i % 2 == 0);
    component->onProcessOneInputOneOutput(run.context(), record);
    EXPECT_EQ(record->getOutcome(), 1);
    // Each record hands the operator its own two contexts, none left from the one before.
    EXPECT_EQ(OperatorLog::get().contextCount, 2u);
  }
  EXPECT_EQ(OperatorLog::get().initializeCalls, 1);
  // The operator already had its one input when it was initialized, so this happened while the
  // first record was processed and not in onInitializeOneInput.
  EXPECT_EQ(OperatorLog::get().inputsAtInitialize, 1u);
  EXPECT_EQ(OperatorLog::get().operateCalls, 3);
}

TEST_F(OneInputOneOutputTest, AnInputOnTheGlobalsGetsItsOutputThere) {
  struct Case {
    const char* behaviour;
    const char* group;
  };
  const Case cases[] = {{Sibling, "(input,output)"}, {Overwrite, "(output)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // The globals outlast a single case. Without this, the images of the first case would still be
    // in the group when the second is compared.
    run.globals().getRootNode()->removeAllChildren();
    NodePtr global = makeInput();
    // The tag must be the one named in "global('G')". It also sets this image apart from the
    // record's own input, which is tagged "In".
    setText(global, "ImageTag", "G");
    trel::imaging::moveImageToGlobals(global->as<BaseImage>(), run.context(), false);
    run.setParameter("Input Image Tag", "global('G')");
    run.setParameter("Output Behavior", c.behaviour);
    run.setParameter("Output Image Tag", "Out1");
    trel::Ptr<TestComponent> component = new TestComponent();
    component->onInitializeOneInput(run.context(), true);
    RecordPtr record = makeRecord(false);

    component->onProcessOneInputOneOutput(run.context(), record);

    // The record holds a usable image too, but the input came from the globals, so its tree must
    // stay as it was.
    EXPECT_EQ(treeOf(record->getRootNode()), "root(before,input,after)");
    EXPECT_EQ(treeOf(trel::imaging::getGroupNode(run.context(), false)), c.group);
    // Looking the image up by "Out1" shows that the output was tagged as well as placed in the
    // group.
    EXPECT_EQ(textOf(trel::imaging::getGlobalImage(u"Out1"_w, run.context()), "ImageHistory"),
              "H0;Out1");
    EXPECT_EQ(record->getOutcome(), 1);
  }
}

/// Counts the basic-property calls that reach it through the component's virtual table.
class CountingComponent : public TestComponent {
 public:
  int calls = 0;

 protected:
  // Does not call the base version, so the usual properties such as "Width" are left out when this
  // one runs in its place.
  void addBasicImageProperties(BaseImage* image) override {
    ++calls;
    trel::test::setText(image, "Counted", "yes");
  }
};

TEST_F(OneInputOneOutputTest, TheBasicPropertiesOfAConcreteComponentAreUsed) {
  trel::Ptr<CountingComponent> component = new CountingComponent();
  run.setParameter("Input Image Tag", "");
  run.setParameter("Output Behavior", Sibling);
  component->onInitializeOneInput(run.context(), true);
  RecordPtr record = makeRecord(false);
  component->onProcessOneInputOneOutput(run.context(), record);
  // One record with one output image must lead to exactly one call.
  EXPECT_EQ(component->calls, 1);
  trel::iNode* output = record->getRootNode()->getChildAt(3);
  EXPECT_EQ(textOf(output, "Counted"), "yes");
  // If the base version had run as well, or instead, "Width" would be there.
  EXPECT_EQ(textOf(output, "Width"), "<missing>");
}

}  // namespace
