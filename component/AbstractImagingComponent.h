// The abstract base of every imaging pipeline component: it builds the component's operator,
// finds the input image of each data record, runs the operator and places and annotates its
// output. Concrete components derive from it and supply getOperationInfo.
#pragma once

#include "component/InitialisationFailure.h"
#include "component/MissingInput.h"
#include "component/ParameterDeclaration.h"
#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/classes/ClassIdentity.h"
#include "host/classes/ComponentObject.h"
#include "host/expressions/iExpression.h"
#include "host/nodes/iNode.h"
#include "host/properties/iProperty.h"
#include "host/run/iContext.h"
#include "image/ImagingExport.h"

class BaseImage;
class BaseOperator;
class OperationInfo;

class TREL_IMAGING_API AbstractImagingComponent : public trel::ComponentObject {
  TREL_CLASS_IDENTITY(AbstractImagingComponent, public)

 public:
  using WideString = trel::BaseString<unsigned short>;
  using NodeList = trel::Array<trel::Ptr<trel::iNode>>;
  using ExpressionList = trel::Array<trel::Ptr<trel::iExpression>>;

  AbstractImagingComponent();
  /// Components cannot be copied: always raises.
  AbstractImagingComponent(const AbstractImagingComponent& other);
  AbstractImagingComponent& operator=(const AbstractImagingComponent&) = delete;
  ~AbstractImagingComponent() override;

  // Host callbacks.
  trel::ComponentState onInitialize(trel::iContext* context) override;
  trel::ComponentState onProcess(trel::iContext* context, trel::iDataRecord* record) override;
  void onFinalize(trel::iContext* context) override;

 protected:
  /// Writes "Width", "Height", "Depth", "PixelType" and the intensity range on the image.
  virtual void addBasicImageProperties(BaseImage* image);

 public:
  /// The operator this component wants; its library name is replaced by "Implementation".
  virtual OperationInfo getOperationInfo() = 0;

  /// The parameters this component reads, for tools: the base declares those it reads itself;
  /// a component that reads more declares them too.
  virtual ParameterDeclarations getParameterDeclarations() const;

  /// 0 configured now, 2 already configured, -1 no context, -4 configuration failed.
  static int ensureOperatorFactoryIsConfigured(const trel::iContext* context);

  /// Why the last onInitialize failed; of kind None when it did not fail.
  const InitialisationFailure& getInitialisationFailure() const;
  /// What the last record lacked when processing it raised "Input not found."; null when the
  /// last record did not lack its input.
  const MissingInput* getMissingInput() const;

  // One-input path: initialisation and per-record processing.
  trel::ComponentState onInitializeOneInput(trel::iContext* context, bool readOutputOptions);
  trel::ComponentState onProcessOneInputOneOutput(trel::iContext* context,
                                                  trel::iDataRecord* record);

  // Node search.
  static trel::Ptr<trel::iNode> getChildWithProperty(trel::Ptr<trel::iNode>& node,
                                                     const WideString& name,
                                                     const WideString& value);
  /// One level of a level-order search: the first matching child of any parent, or null with
  /// `children` holding that whole level.
  static trel::Ptr<trel::iNode> getChildWithProperty(NodeList& parents, NodeList& children,
                                                     const WideString& name,
                                                     const WideString& value);
  static trel::Ptr<trel::iNode> getDescendantWithProperty(trel::Ptr<trel::iNode>& node,
                                                          const WideString& name,
                                                          const WideString& value);
  trel::Ptr<trel::iNode> getNodeWithExpressionBreadthFirst(trel::Ptr<trel::iNode>& root,
                                                           trel::Ptr<trel::iExpression>& expression,
                                                           trel::iContext* context);
  trel::Ptr<trel::iNode> getImageByIndexBreadthFirst(trel::Ptr<trel::iNode>& root,
                                                     unsigned int index);
  static trel::Ptr<trel::iNode> getNonImageNodeWithExpressionBreadthFirst(
      trel::Ptr<trel::iNode>& root, trel::Ptr<trel::iExpression>& expression,
      trel::iContext* context);

  // Property replication.
  static void replicateProperties(trel::Ptr<trel::iNode>& source, trel::Ptr<trel::iNode>& target,
                                  const WideString& propertyList, const WideString& prefix);
  static void replicatePropertiesExceptImageTag(trel::Ptr<trel::iNode>& source,
                                                trel::Ptr<trel::iNode>& target,
                                                const WideString& propertyList,
                                                const WideString& prefix);
  static void replicatePropertiesStartingWithStringAndAddPrefix(trel::Ptr<trel::iNode>& source,
                                                                trel::Ptr<trel::iNode>& target,
                                                                const WideString& startText,
                                                                const WideString& prefix,
                                                                bool ignoreCase);
  void deleteProperties(trel::Ptr<trel::iNode>& node, const WideString& propertyList);

  // Basic image properties and globals.
  /// The text of the image's pixel type; empty for a null image.
  static WideString getPixelTypeString(const trel::Ptr<BaseImage>& image);
  /// Reads a host global variable as text; every failure is reported as false.
  static bool getGlobalAsString(const trel::iContext* context, const WideString& name,
                                WideString& value);

 protected:
  bool lookOnGlobals(const trel::iExpression* expression);

  // Input selection.
  void determineOutputBehaviour(const trel::iPropertyCollection* parameters);
  void createExpressionListEntries(trel::iContext* context, WideString& tagText,
                                   WideString& testText);
  static trel::Ptr<trel::iExpression> createImageTagExpression(trel::iContext* context,
                                                               const unsigned short* tag);
  void addToExpressionList(const WideString& expressionText, trel::iContext* context,
                           ExpressionList& list);
  void addToGlobalExpressions(trel::iExpression* expression);
  trel::Ptr<trel::iNode> getInputNode(trel::iContext* context, trel::iDataRecord* record,
                                      unsigned int position);

  trel::Ptr<trel::iExpression> m_parsedExpression;
  trel::Ptr<BaseOperator> m_operator;
  NodeList m_inputNodes;
  NodeList m_outputNodes;
  ExpressionList m_inputExpressions;
  /// Expressions evaluated on the globals; the references are held elsewhere.
  trel::Array<const trel::iExpression*> m_globalExpressions;
  trel::Array<trel::Ptr<trel::CountedObject>> m_extraReferences;
  ExpressionList m_expressions;
  /// Contexts handed to the operator; the list owns none of them.
  trel::Array<trel::ExpressionContext*> m_expressionContexts;
  WideString m_propertiesToCopy;
  WideString m_propertiesToCopyPrefix;
  WideString m_implementation;
  bool m_overwriteInput;
  WideString m_historyEntry;
  bool m_operatorInitialized;

 private:
  void placeOutput(trel::iDataRecord* record, trel::Ptr<trel::iNode>& input,
                   trel::Ptr<trel::iNode>& output, bool inputIsRoot);
  /// Basic properties, tag and history of the placed output.
  void annotateOutput(const trel::iPropertyCollection& parameters, trel::Ptr<trel::iNode>& input,
                      trel::Ptr<trel::iNode>& output);

  InitialisationFailure m_initialisationFailure;
  /// The input selection as the parameters gave it, and whether the last record lacked it.
  MissingInput m_inputSelection;
  bool m_inputMissing = false;
};
