// The abstract root of every operator: the operations a pipeline component drives an operator
// through. It holds no data.
#pragma once

#include <cstdint>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/classes/ClassIdentity.h"
#include "host/core/LeakDetector.h"
#include "host/core/Object.h"
#include "host/expressions/iExpression.h"
#include "host/nodes/iNode.h"
#include "host/properties/iProperty.h"
#include "host/run/iContext.h"
#include "image/ImagingExport.h"

class BaseImage;
class OperationInfo;

/// The state of an operator; the system gives meaning to these two values.
enum OperatorStateType : std::int32_t {
  OPERATOR_STATE_INITIAL = 0,
  OPERATOR_STATE_SUCCESS = 1,
};

class TREL_IMAGING_API BaseOperator : public trel::CountedObject {
  TREL_CLASS_IDENTITY(BaseOperator, public)

  using NodeList = trel::Array<trel::Ptr<trel::iNode>>;
  using ExpressionList = trel::Array<trel::Ptr<trel::iExpression>>;
  using ExpressionContextList = trel::Array<trel::ExpressionContext*>;

  ~BaseOperator() override;

  /// Fills `info` with the operation this operator performs.
  virtual void getOperationInfo(OperationInfo& info) const = 0;
  virtual int getNumberOfInputs() = 0;
  virtual int getNumberOfOutputs() = 0;
  virtual trel::BaseString<unsigned short> getOperationName() = 0;
  virtual OperatorStateType getOperatorState() = 0;
  virtual bool getSuccess() = 0;
  /// Called once before the first operate, with the inputs operate will receive.
  virtual void initialize(trel::iContext* context, NodeList& inputs) = 0;
  /// Called once per data record; leaves the produced nodes in `outputs`.
  virtual void operate(trel::iContext* context, NodeList& inputs, NodeList& outputs,
                       ExpressionList& expressions, ExpressionContextList& expressionContexts) = 0;
  virtual void finalize() = 0;
  virtual bool hasProperties() const = 0;
  /// The operator's own collection; no reference is added.
  virtual trel::iPropertyCollection* getProperties() = 0;
  virtual const trel::iPropertyCollection* getProperties() const = 0;
  /// Raises unless the image is a two-dimensional image that is not colour.
  virtual void ensureNonColor2DImage(const BaseImage* image) const = 0;

 protected:
  BaseOperator();
  BaseOperator(const BaseOperator& that);
  BaseOperator& operator=(const BaseOperator&) = default;

 private:
  /// Counts every live operator under the class name; defined with the library statics.
  static trel::LeakDetector s_instanceLeakDetector;
};
