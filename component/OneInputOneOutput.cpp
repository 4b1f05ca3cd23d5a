// The per-record work of a one-input one-output component: find the input, run the operator,
// place its one output next to the input or in its place, and annotate it.
#include "component/AbstractImagingComponent.h"
#include "component/ComponentSupport.h"
#include "component/internal/JoinedText.h"
#include "host/core/ExceptionWrapping.h"
#include "host/nodes/CNodeImplBase.h"
#include "image/BaseImage.h"
#include "image/ImagingNames.h"
#include "operator/BaseOperator.h"

using namespace trel::literals;

using trel::required;
using trel::imaging::ComponentClassText;
using trel::imaging::valueText;
namespace names = trel::imaging::names;

namespace {

/// The expression contexts of one call live on its stack; the list must not keep pointing at
/// them once the call is over, however it ends.
class ExpressionContextsOfCall {
 public:
  // The order is fixed: index 0 is the context of the root, index 1 that of the input. The list is
  // cleared first so that these indexes hold.
  ExpressionContextsOfCall(trel::Array<trel::ExpressionContext*>& list, trel::iContext* context,
                           trel::iNode* root, trel::iNode* input)
      : m_list(list),
        m_root(context, root, nullptr, nullptr, nullptr),
        m_input(context, input, nullptr, nullptr, nullptr) {
    m_list.clear();
    m_list.append(&m_root);
    m_list.append(&m_input);
  }
  // The list points at the members of this one object, so a copy would not be what it refers to,
  // and its destructor would clear the list early.
  ExpressionContextsOfCall(const ExpressionContextsOfCall&) = delete;
  ExpressionContextsOfCall& operator=(const ExpressionContextsOfCall&) = delete;
  ~ExpressionContextsOfCall() { m_list.clear(); }

 private:
  trel::Array<trel::ExpressionContext*>& m_list;
  trel::ExpressionContext m_root;
  trel::ExpressionContext m_input;
};

}  // namespace

// Finds the input, runs the operator on it alone, then places and annotates the single output. A
// failed step throws and leaves the later ones undone, so the tree is not rearranged here before
// the operator has delivered.
trel::ComponentState AbstractImagingComponent::onProcessOneInputOneOutput(
    trel::iContext* context, trel::iDataRecord* record) {
  // Reset outside the wrapper and before anything can throw, so a failure ahead of the search does
  // not show the previous record's missing input.
  m_inputMissing = false;
  return trel::wrapClassForm(ComponentClassText, u"onProcessOneInputOneOutput()"_w, [&] {
    trel::iPropertyCollection* parameters = required(context)->getParameters();
    trel::Ptr<trel::iNode> root = required(record)->getRootNode();

    // With no expression at entry 0, the first image in breadth-first order is the input.
    trel::Ptr<trel::iNode> input =
        !m_inputExpressions.isEmpty() && m_inputExpressions[0]
            ? getNodeWithExpressionBreadthFirst(root, m_inputExpressions[0], context)
            : getImageByIndexBreadthFirst(root, 0);
    // Set before the throw, because getMissingInput is asked after the exception has left.
    m_inputMissing = !input;
    if (!input) throw trel::Exception(u"Input not found."_w);
    // placeOutput needs this, since a root has no parent to take the output.
    const bool inputIsRoot = input.get() == root.get();

    // Cleared here as well as at the end, because a throw on the previous record skips the
    // clearing below.
    m_inputNodes.clear();
    m_outputNodes.clear();
    m_inputNodes.append(input);
    if (!m_operatorInitialized) {
      m_operator->initialize(context, m_inputNodes);
      m_operatorInitialized = true;
    }

    // Has to outlive operate, which receives pointers to these contexts through the list.
    const ExpressionContextsOfCall contexts(m_expressionContexts, context, root, input);
    m_operator->operate(context, m_inputNodes, m_outputNodes, m_expressions, m_expressionContexts);
    // An empty list, two outputs or one null entry all count as failure.
    if (m_outputNodes.getCount() != 1 || !m_outputNodes[0]) {
      throw trel::Exception("Operation failed - output data missing");
    }
    trel::Ptr<trel::iNode> output = m_outputNodes[0];

    // Must precede annotateOutput: when overwriting, all the input's properties are copied to the
    // output, and the new tag and history have to be written over them.
    placeOutput(record, input, output, inputIsRoot);
    annotateOutput(*required(parameters), input, output);

    m_inputNodes.clear();
    m_outputNodes.clear();
    // An operator that reports no success is not an error here: its output is already in the tree,
    // and the record gets outcome 2 instead of 1.
    const int outcome = m_operator->getSuccess() ? 1 : 2;
    output = nullptr;
    record->setOutcome(outcome);
    return trel::COMPONENT_STATE_OK;
  });
}

// Either sets the output beside the input or lets it take the input's place. Both ways need
// separate handling when the input is the record's root.
void AbstractImagingComponent::placeOutput(trel::iDataRecord* record, trel::Ptr<trel::iNode>& input,
                                           trel::Ptr<trel::iNode>& output, bool inputIsRoot) {
  if (!m_overwriteInput) {
    // A sibling gets only the listed properties, under the given prefix; an empty list copies
    // none.
    if (!m_propertiesToCopy.isEmpty()) {
      replicateProperties(input, output, m_propertiesToCopy, m_propertiesToCopyPrefix);
    }
    if (!inputIsRoot) {
      required(input->findParent())->appendChild(output);
      return;
    }
    // A root cannot have a sibling, so a new node becomes the root with the input and then the
    // output as its children. The caller's reference keeps the input alive while the record
    // changes its root.
    trel::Ptr<trel::iNode> newRoot;
    trel::util::tree::NewNode(newRoot, nullptr);
    record->setRootNode(required(newRoot.get()));
    newRoot->appendChild(input);
    newRoot->appendChild(output);
    return;
  }
  // The operator worked in place, so there is nothing to copy or exchange.
  if (output.get() == input.get()) return;
  // The input leaves the tree, so all its properties move on under their own names, with an empty
  // prefix.
  replicateProperties(input, output, WideString(u"All"_w), WideString(u""_w));
  if (!inputIsRoot) {
    required(input->findParent())->replaceChild(input, output);
  } else {
    record->setRootNode(output);
  }
}

// Extends the history by one entry: "A" with the tag "B" gives "A;B", and without an earlier
// history just "B". An output that is no image gets no basic properties and no new tag, only the
// history carried over.
void AbstractImagingComponent::annotateOutput(const trel::iPropertyCollection& parameters,
                                              trel::Ptr<trel::iNode>& input,
                                              trel::Ptr<trel::iNode>& output) {
  const trel::Ptr<trel::iPropertyCollection> inputProperties = input->getProperties();
  const trel::Ptr<trel::iPropertyCollection> outputProperties = output->getProperties();

  // Built on the stack, so that a record's history costs no storage; the input's text is copied
  // at once, since an overridden addBasicImageProperties may change the input's properties.
  trel::imaging::JoinedText history;
  if (const trel::iProperty* previous = inputProperties->findProperty(names::ImageHistory)) {
    history.append(previous->getPropertyValue());
    history.append(u";"_w);
  }
  auto* image = static_cast<BaseImage*>(output->getAs(BaseImage::Tag));
  if (image != nullptr) {
    // Runs before the tag is set, so a tag from the parameters has the last word.
    addBasicImageProperties(image);
    const trel::iProperty* tagParameter = parameters.findProperty(names::OutputImageTag);
    if (tagParameter == nullptr) tagParameter = parameters.findProperty(names::ImageTag);
    // Must live as long as `tag`, which may point into this buffer.
    WideString written;
    const unsigned short* tag =
        tagParameter != nullptr ? valueText(tagParameter->getPropertyValue(), written) : nullptr;
    // An empty tag counts as none: the output's tag is left alone, and m_historyEntry stands for
    // this step in the history.
    if (tag != nullptr && tag[0] != 0) {
      outputProperties->setProperty(names::ImageTag, tag, false);
      history.append(tag);
    } else {
      history.append(m_historyEntry.c_str());
    }
  }
  outputProperties->setProperty(names::ImageHistory, history.c_str(), false);
}
