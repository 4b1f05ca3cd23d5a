// The base of concrete operators: name, input and output counts, state and an own property
// collection, with a default for every operator operation.
#pragma once

#include <cstdint>

#include "operator/BaseOperator.h"

class TREL_IMAGING_API AbstractOperator : public BaseOperator {
  TREL_CLASS_IDENTITY(AbstractOperator, public)

  ~AbstractOperator() override;

  int getNumberOfInputs() override;
  int getNumberOfOutputs() override;
  trel::BaseString<unsigned short> getOperationName() override;
  OperatorStateType getOperatorState() override;
  /// True once the default operate has completed.
  bool getSuccess() override;
  /// Raises "Invalid number of inputs." when fewer inputs are given than the operator needs.
  void initialize(trel::iContext* context, NodeList& inputs) override;
  /// Empties `outputs` and records success.
  void operate(trel::iContext* context, NodeList& inputs, NodeList& outputs,
               ExpressionList& expressions, ExpressionContextList& expressionContexts) override;
  void finalize() override;
  bool hasProperties() const override;
  trel::iPropertyCollection* getProperties() override;
  const trel::iPropertyCollection* getProperties() const override;
  /// A null image is rejected like a colour or non-2D one.
  void ensureNonColor2DImage(const BaseImage* image) const override;

 protected:
  /// Starts in the initial state with a new, empty property collection. The input and output
  /// counts start at 0; every concrete operator sets both.
  AbstractOperator();
  /// Copies name, counts and state; the copy shares the property collection.
  AbstractOperator(const AbstractOperator& that);
  AbstractOperator& operator=(const AbstractOperator& that) = default;

  trel::BaseString<unsigned short> m_operationName;
  std::int32_t m_numberOfInputs = 0;
  std::int32_t m_numberOfOutputs = 0;
  OperatorStateType m_operatorState = OPERATOR_STATE_INITIAL;
  trel::Ptr<trel::iPropertyCollection> m_properties;
};
