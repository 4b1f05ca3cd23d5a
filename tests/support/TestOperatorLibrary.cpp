// The test operator library.
#include "tests/support/TestOperatorLibrary.h"

#include <stdexcept>

#include "host/core/Exception.h"
#include "host/nodes/CNodeImplBase.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace trel::test {

// Builds operators whose results, counts and failures are known beforehand. A TestLibraryClass
// creates factories bound to one TestLibrary; a factory looks up the requested short name among
// its kind's operations and returns a TestOperator with the matching Behaviour. That operator
// notes its calls in the thread's OperatorLog and appends the outputs its behaviour asks for.
// Factories of one kind share that kind's counters.
TREL_INSTANTIABLE_IDENTITY(TestOperatorLibrary, "TestOperatorLibraryFactory")
TREL_SEEK_IDENTITY(TestOperatorLibrary, AbstractLibraryFactory)
TREL_CLASS_STATICS(TestOperatorLibrary, EveryBehaviourLibraryClass)

TREL_INSTANTIABLE_IDENTITY(NotAFactory, "NotAFactory")
TREL_SEEK_IDENTITY(NotAFactory, CountedObject)
TREL_CLASS_STATICS(NotAFactory, "TestOperators.data.NotAFactory")

namespace {

/// A new image named `name` with the input's header when the input is an image.
Ptr<TestImage> imageLike(const Ptr<iNode>& input, const unsigned short* name) {
  Ptr<TestImage> image = TestImage::named(name);
  // getAs gives null for a node that is not an image; the new image then keeps the header it was
  // made with.
  if (const auto* source = static_cast<const BaseImage*>(input->getAs(BaseImage::Tag))) {
    image->copyHeader(source);
  }
  return image;
}

/// A new image whose pixels are 255 minus the input image's.
Ptr<iNode> invertedCopyOf(const Ptr<iNode>& input) {
  const auto* source = static_cast<const BaseImage*>(input->getAs(BaseImage::Tag));
  if (source == nullptr) throw Exception(u"Invert needs an image"_w);
  Ptr<TestImage> image = imageLike(input, u"inverted"_w);
  image->allocatePixelData();
  for (unsigned int y = 0; y < unsigned(image->getHeight()); ++y) {
    for (unsigned int x = 0; x < unsigned(image->getWidth()); ++x) {
      // A pixel of 200 becomes 55. Only slice 0 is read and written.
      image->setPixelValue(255.0 - source->getPixelValue(x, y, 0), x, y, 0);
    }
  }
  // Has to follow the loop, since the range depends on the pixels just written.
  image->computePixelIntensityRange();
  return Ptr<iNode>(image.get());
}

void record(const BaseOperator::NodeList& inputs, const BaseOperator::ExpressionList& expressions,
            const BaseOperator::ExpressionContextList& contexts) {
  OperatorLog& log = OperatorLog::get();
  ++log.operateCalls;
  log.inputsAtOperate = inputs.getCount();
  log.expressionsAtOperate = expressions.getCount();
  log.contextCount = contexts.getCount();
  // contextNodes has two slots, so three contexts give a contextCount of 3 but only the first two
  // nodes.
  for (unsigned int i = 0; i < contexts.getCount() && i < 2; ++i) {
    log.contextNodes[i] = contexts[i]->getNode();
  }
}

void appendOutputs(Behaviour behaviour, const BaseOperator::NodeList& inputs,
                   BaseOperator::NodeList& outputs) {
  switch (behaviour) {
    case Behaviour::CopyImage:
    case Behaviour::UnsuccessfulCopy:
      outputs.append(Ptr<iNode>(imageLike(inputs[0], u"output"_w).get()));
      break;
    case Behaviour::ReturnInput:
      outputs.append(inputs[0]);
      break;
    case Behaviour::PlainNodeOutput: {
      Ptr<iNode> node;
      util::tree::NewNode(node, nullptr);
      outputs.append(node);
      break;
    }
    // One output more than constructOperator declares for the operator.
    case Behaviour::TwoOutputs:
      outputs.append(Ptr<iNode>(imageLike(inputs[0], u"output"_w).get()));
      outputs.append(Ptr<iNode>(imageLike(inputs[0], u"output"_w).get()));
      break;
    case Behaviour::NullOutput:
      outputs.append(nullptr);
      break;
    case Behaviour::Invert:
      outputs.append(invertedCopyOf(inputs[0]));
      break;
    case Behaviour::Flatten: {
      // The header is copied first and then partly overwritten; in the other order the copy would
      // bring back the input's dimensions and pixel type.
      Ptr<TestImage> flat = imageLike(inputs[0], u"output"_w);
      flat->setNumberOfDimensions(2);
      flat->setPixelType(PIXEL_TYPE_COLOR);
      outputs.append(Ptr<iNode>(flat.get()));
      break;
    }
    // NoOutput, NeedsTwoInputs and FailsToFinalize add nothing here, and ThrowsStdError has left
    // operate before this call.
    default:
      break;
  }
}

}  // namespace

OperatorLog& OperatorLog::get() {
  // One log per thread, so that operators running side by side share no state.
  static thread_local OperatorLog log;
  return log;
}

TestOperator::TestOperator(const WideString& name, int inputs, int outputs, Behaviour behaviour)
    : m_behaviour(behaviour) {
  m_operationName = name;
  m_numberOfInputs = inputs;
  m_numberOfOutputs = outputs;
}

void TestOperator::getOperationInfo(OperationInfo& info) const {
  info.setDescriptionShortName(m_operationName);
}

// Logs before calling the base class, so that an initialize the base refuses is counted too.
void TestOperator::initialize(iContext* context, NodeList& inputs) {
  OperatorLog& log = OperatorLog::get();
  ++log.initializeCalls;
  log.inputsAtInitialize = inputs.getCount();
  AbstractOperator::initialize(context, inputs);
}

// Records the call first, so that one ending in an exception is still in the log. The outputs are
// appended last, after the base class or the clear() has dealt with the list.
void TestOperator::operate(iContext* context, NodeList& inputs, NodeList& outputs,
                           ExpressionList& expressions, ExpressionContextList& contexts) {
  record(inputs, expressions, contexts);
  if (m_behaviour == Behaviour::ThrowsStdError) throw std::runtime_error("not a host error");
  // Leaves out the base class call, and with it the success it would report, so the output list
  // has to be emptied here.
  if (m_behaviour == Behaviour::UnsuccessfulCopy) {
    outputs.clear();
  } else {
    AbstractOperator::operate(context, inputs, outputs, expressions, contexts);
  }
  appendOutputs(m_behaviour, inputs, outputs);
}

// Counts the call before it may throw, so a failing finalize shows in the log as well.
void TestOperator::finalize() {
  ++OperatorLog::get().finalizeCalls;
  if (m_behaviour == Behaviour::FailsToFinalize) throw Exception(u"finalize failed"_w);
}

// Made on the first call and kept until the process ends, because factories hold a pointer to it.
// Its counters run on from test to test, so a test should compare them with their values at its
// start.
const TestLibrary& TestLibrary::everyBehaviour() {
  static const TestLibrary kind{"TestLibrary",
                                {{"CopyImage", Behaviour::CopyImage},
                                 {"UnsuccessfulCopy", Behaviour::UnsuccessfulCopy},
                                 {"ReturnInput", Behaviour::ReturnInput},
                                 {"PlainNodeOutput", Behaviour::PlainNodeOutput},
                                 {"NoOutput", Behaviour::NoOutput},
                                 {"TwoOutputs", Behaviour::TwoOutputs},
                                 {"NullOutput", Behaviour::NullOutput},
                                 {"NeedsTwoInputs", Behaviour::NeedsTwoInputs},
                                 {"FailsToFinalize", Behaviour::FailsToFinalize},
                                 {"ThrowsStdError", Behaviour::ThrowsStdError},
                                 {"Invert", Behaviour::Invert},
                                 {"Flatten", Behaviour::Flatten}}};
  return kind;
}

const TestLibrary& TestLibrary::invert() {
  static const TestLibrary kind{"InvertFactory", {{"Invert", Behaviour::Invert}}};
  return kind;
}

const TestLibrary& TestLibrary::secondInvert() {
  static const TestLibrary kind{"SecondInvertFactory", {{"Invert", Behaviour::Invert}}};
  return kind;
}

const TestLibrary& TestLibrary::refusing() {
  static const TestLibrary kind{"RefusingFactory", {}};
  return kind;
}

// Delegates, so that a factory made by name is counted in created like the others.
TestOperatorLibrary::TestOperatorLibrary() : TestOperatorLibrary(TestLibrary::everyBehaviour()) {}

// Keeps a pointer instead of a copy, so the counters are those of the kind itself. The defaulted
// copy constructor shares the kind but does not add to created.
TestOperatorLibrary::TestOperatorLibrary(const TestLibrary& kind) : m_kind(&kind) {
  ++m_kind->created;
}

// Counts each request, refused ones included, and returns null for a short name the kind does not
// offer. Asked for "Invert", the kind labelled "InvertFactory" gives an operator named
// "InvertFactory/Invert" with one input and one output.
BaseOperator* TestOperatorLibrary::constructOperator(OperationInfo& info) {
  ++m_kind->requests;
  const WideString shortName = info.getDescriptionShortName();
  for (const TestLibrary::Operation& operation : m_kind->operations) {
    if (shortName.compare(wide(operation.shortName).c_str()) != 0) continue;
    const int inputs = operation.behaviour == Behaviour::NeedsTwoInputs ? 2 : 1;
    return new TestOperator(wide(m_kind->label + "/" + operation.shortName), inputs, 1,
                            operation.behaviour);
  }
  return nullptr;
}

// Appends without clearing, so entries already in the catalog stay; a kind with no operations adds
// none.
int TestOperatorLibrary::getOperatorCatalog(Array<OperationInfo>& catalog) {
  for (const TestLibrary::Operation& operation : m_kind->operations) {
    catalog.append(
        OperationInfo(wide(operation.shortName).c_str(), getLibraryDescription(), u"1.0"_w));
  }
  return 0;
}

WideString TestOperatorLibrary::getLibraryDescription() const {
  return wide(m_kind->label);
}

// Registers in the body, when the tag and the kind are already set. The kind is held by reference
// and has to outlive this object.
TestLibraryClass::TestLibraryClass(const char* name, const TestLibrary& kind)
    : m_tag(name), m_kind(kind) {
  setClass(this);
}

TestLibraryClass::~TestLibraryClass() {
  setClass(nullptr);
}

Object* TestLibraryClass::createInstance() const {
  // A local reference lets the lambda capture the kind alone rather than this object.
  const TestLibrary& kind = m_kind;
  return identity::constructInHostStorage<TestOperatorLibrary>(
      [&kind](void* storage) { return new (storage) TestOperatorLibrary(kind); },
      u"Error when calling class constructor."_w);
}

namespace {

// Registered during static initialization. Each kind is a function-local static completed by the
// call in the argument, so it exists before its class object and is destroyed after it.
const TestLibraryClass s_invert(InvertLibraryClass, TestLibrary::invert());
const TestLibraryClass s_secondInvert(SecondInvertLibraryClass, TestLibrary::secondInvert());
const TestLibraryClass s_refusing(RefusingLibraryClass, TestLibrary::refusing());

}  // namespace

}  // namespace trel::test
