// The "Identity" operator.
#include "examples/operators/IdentityOperator.h"

#include <trel/host/core/ExceptionWrapping.h>

#include "examples/operators/OperatorSupport.h"

using namespace trel::literals;

namespace example {

// Passes the first input node through as the sole output; no pixels are copied, so input and
// output are the same object. The constructor sets the name and the one-in, one-out counts, and
// operate() leaves its result in the output list and in m_operatorState.
TREL_INSTANTIABLE_IDENTITY(IdentityOperator, "IdentityOperator")
TREL_SEEK_IDENTITY(IdentityOperator, AbstractOperator)

namespace {

constexpr const unsigned short* kName = u"Identity"_w;

}  // namespace

IdentityOperator::IdentityOperator() {
  m_operationName = kName;
  m_numberOfInputs = 1;
  m_numberOfOutputs = 1;
}

IdentityOperator::~IdentityOperator() = default;

void IdentityOperator::getOperationInfo(OperationInfo& info) const {
  info = OperationInfo(kName, kOperatorLibraryName, kOperatorVersion);
}

void IdentityOperator::operate(trel::iContext*, NodeList& inputs, NodeList& outputs,
                               ExpressionList&, ExpressionContextList&) {
  trel::wrapClassForm(u"IdentityOperator"_w, u"operate()"_w, [&] {
    outputs.clear();
    // firstInput() throws on an empty list or a null node, so success is set only once an output
    // is there.
    outputs.append(trel::Ptr<trel::iNode>(&firstInput(inputs, kName)));
    m_operatorState = OPERATOR_STATE_SUCCESS;
  });
}

}  // namespace example
