// An operator library for the threaded tests: its one operator writes a new image whose pixels
// are 255 minus the input's, and touches no state shared between operators, so that a result
// mixed up between threads shows in the pixels. Its factory is registered with the host as
// "KorVane.test.InvertingOperatorFactory" and counts the factories made. Header-only.
#pragma once

#include <atomic>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/classes/ClassIdentity.h"
#include "host/core/LeakDetector.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/AbstractOperator.h"
#include "operator/OperationInfo.h"
#include "tests/fixtures/TestImage.h"

namespace reliability {

using namespace trel::literals;

// Keeps its working state in locals of operate, so two operators running at once have nothing of
// this class in common.
class InvertingOperator : public AbstractOperator {
 public:
  InvertingOperator() {
    m_numberOfInputs = 1;
    m_numberOfOutputs = 1;
    // Must match the name that constructOperator compares with, since getOperationInfo reports
    // this one.
    m_operationName = u"Invert"_w;
  }

  void getOperationInfo(OperationInfo& info) const override {
    info.setDescriptionShortName(m_operationName);
  }

  void operate(trel::iContext* context, NodeList& inputs, NodeList& outputs,
               ExpressionList& expressions, ExpressionContextList& contexts) override {
    AbstractOperator::operate(context, inputs, outputs, expressions, contexts);
    // getAs hands back an untyped pointer, so the cast must name the very class whose tag was
    // asked for. An input of another class gives null and ends in the exception below.
    const auto* source = static_cast<const BaseImage*>(inputs[0]->getAs(BaseImage::Tag));
    if (source == nullptr) throw trel::Exception(u"Invert needs an image"_w);
    trel::Ptr<TestImage> image(TestImage::named(u"inverted"_w));
    // The header comes first: the new image takes its width and height from it, and the loops
    // below run over those.
    image->copyHeader(source);
    image->allocatePixelData();
    for (unsigned int y = 0; y < unsigned(image->getHeight()); ++y) {
      for (unsigned int x = 0; x < unsigned(image->getWidth()); ++x) {
        // 0 becomes 255 and 100 becomes 155. The third coordinate stays 0 throughout.
        image->setPixelValue(255.0 - source->getPixelValue(x, y, 0), x, y, 0);
      }
    }
    // Has to follow the loops, as the range depends on the pixels they write.
    image->computePixelIntensityRange();
    // The output list gets a Ptr of its own, which keeps the image alive when the local one ends
    // with this call.
    outputs.append(trel::Ptr<trel::iNode>(image.get()));
  }
};

class InvertingOperatorFactory : public AbstractLibraryFactory {
 public:
  static inline const trel::ClassTagDecl Tag{"KorVane.test.InvertingOperatorFactory"};
  // Only declared here; the inline definitions after the class let several source files include
  // this header.
  static trel::ClassImp<InvertingOperatorFactory> m_class;
  static trel::LeakDetector m_leakDetector;
  /// Factories made since the process started.
  static inline std::atomic<int> made{0};

  InvertingOperatorFactory() { ++made; }
  // Written out because an implicit copy constructor would leave the counter alone, and clones
  // would go uncounted. The counter is never lowered, so it tells factories made, not factories
  // alive.
  InvertingOperatorFactory(const InvertingOperatorFactory& other) : AbstractLibraryFactory(other) {
    ++made;
  }

  static InvertingOperatorFactory* newInstance() {
    return trel::identity::newInstance<InvertingOperatorFactory>();
  }
  const trel::ClassTag& getClassTag() const override { return Tag; }
  const trel::Class& getClass() const override { return m_class; }
  trel::Object* clone() const override {
    return trel::identity::clone<InvertingOperatorFactory>(*this);
  }
  void deleteInstance() override { trel::identity::deleteInstance<InvertingOperatorFactory>(this); }

  BaseOperator* constructOperator(OperationInfo& info) override {
    if (info.getDescriptionShortName().compare(u"Invert"_w) != 0) return nullptr;
    // A new operator for each call, so threads sharing a factory do not share an operator. Other
    // names yield null.
    return new InvertingOperator();
  }
  int getOperatorCatalog(trel::Array<OperationInfo>&) override { return -444; }
  trel::BaseString<unsigned short> getLibraryDescription() const override {
    return trel::BaseString<unsigned short>(u"inverting test operator"_w);
  }

 protected:
  const void* _SeekClassIdentity(const trel::ClassTag& tag) const override {
    // The cast to the exact class must come before the conversion to void*, because a caller casts
    // back to the class of the tag it passed. Other tags are left to the base class.
    if (tag == Tag) return static_cast<const InvertingOperatorFactory*>(this);
    return AbstractLibraryFactory::_SeekClassIdentity(tag);
  }
  void AddToLeakDetector() override { m_leakDetector.Add(this, "InvertingOperatorFactory"); }
  void RemoveFromLeakDetector() override { m_leakDetector.Sub(this); }
};

inline trel::ClassImp<InvertingOperatorFactory> InvertingOperatorFactory::m_class;
inline trel::LeakDetector InvertingOperatorFactory::m_leakDetector{
    "KorVane.test.InvertingOperatorFactory", false};

}  // namespace reliability
