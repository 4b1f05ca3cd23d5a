// "Invert": a new image with every value mirrored within its pixel type's range (colour:
// each colour channel, alpha kept; float: within the image's own minimum and maximum).
#pragma once

#include <trel/host/classes/ClassIdentity.h>
#include <trel/operator/AbstractOperator.h>
#include <trel/operator/OperationInfo.h>

namespace example {

class InvertOperator : public AbstractOperator {
  TREL_INSTANTIABLE_CLASS_IDENTITY(InvertOperator, public)

  InvertOperator();
  InvertOperator(const InvertOperator& that) = default;
  ~InvertOperator() override;

  void getOperationInfo(OperationInfo& info) const override;
  void operate(trel::iContext* context, NodeList& inputs, NodeList& outputs,
               ExpressionList& expressions, ExpressionContextList& expressionContexts) override;
};

/// The hot loops: `count` bytes of integer or colour samples mirrored by complementing every
/// byte (for RGBA pixels, every byte but the alpha one).
void invertIntegerBytes(const unsigned char* in, unsigned char* out, std::size_t count,
                        bool keepAlpha);

}  // namespace example
