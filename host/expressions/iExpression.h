// Expressions over one node's properties, and their parser.
#pragma once

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/core/Object.h"

namespace trel {

class iContext;
class iNode;
class iPropertyCollection;
class iRandom;
class iRunnerSoap;

/// What an expression is evaluated over: a run context and one node (and optionally a
/// collection to read instead of the node's own properties).
class TREL_HOST_API ExpressionContext {
 public:
  ExpressionContext(iContext* context, iNode* node, iPropertyCollection* properties,
                    iRandom* random, iRunnerSoap* runner);
  ExpressionContext(const ExpressionContext&) = delete;
  ExpressionContext& operator=(const ExpressionContext&) = delete;
  ~ExpressionContext();

  iContext* getContext() const { return m_context; }
  iNode* getNode() const { return m_node; }
  /// The collection the expression reads: the one given, else the node's own (may be null).
  iPropertyCollection* getProperties() const;

 private:
  iContext* m_context;
  iNode* m_node;
  iPropertyCollection* m_properties;
};

class TREL_HOST_API iExpression : public virtual CountedObject {
  TREL_TAG_IDENTITY(iExpression, public)
  /// True when the condition holds for the context's node; may raise.
  virtual bool evaluateCondition(ExpressionContext* context) const = 0;
  /// The text the expression was parsed from.
  virtual const BaseString<unsigned short>& getText() const = 0;
};

class TREL_HOST_API qzExpressionParser {
 public:
  /// Parses one expression into `result`; text that does not parse raises a trel::Exception
  /// giving the column and what was expected.
  static void ParseSingleExpression(Ptr<iExpression>& result,
                                    const BaseString<unsigned short>& text, iContext* context);
};

}  // namespace trel
