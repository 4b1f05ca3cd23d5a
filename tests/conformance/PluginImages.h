// Concrete images as a plug-in author writes them, from the installed headers alone: a payload
// that only a deep clone carries, a clone that ignores its flag, a clone that yields nothing, and
// a Clear that calls the base body first and then resets the class's own members.
#pragma once

#include <string>

#include <trel/containers/Array.h>
#include <trel/containers/Ptr.h>
#include <trel/host/classes/ClassIdentity.h>
#include <trel/image/AbstractImage.h>

namespace plugin {

/// What every concrete image must provide, with no pixels of its own.
class PlainImage : public AbstractImage {
 public:
  const unsigned short* getName() const override { return NodeImpl::getName(); }
  void assignFromNode(const trel::iNode* node, bool deep) override {
    NodeImpl::assignFromNode(node, deep);
  }

  bool allocatePixelData() override { return true; }
  void releasePixelData() override {}
  void* getPixelData() override { return nullptr; }
  unsigned int getPixelDataSize() const override { return 0; }
  double getPixelValue(unsigned int, unsigned int, unsigned int) const override { return 0.0; }
  void setPixelValue(double, unsigned int, unsigned int, unsigned int) override {}
  void fillPixelData(double) override {}
  void copyHeader(const BaseImage*) override {}
  void copyPixelData(const BaseImage*) override {}
  bool hasSameGeometry(const BaseImage*) const override { return true; }
  bool hasPixelData() const override { return false; }
  BaseImage* createCompatibleImage() const override { return nullptr; }
  double getPixelIntensityMinimum() const override { return 0.0; }
  double getPixelIntensityMaximum() const override { return 0.0; }
  void computePixelIntensityRange() override {}
  void Clear() override { AbstractImage::Clear(); }
  void OnActivate() override { OnActivateDefault(); }
  void OnDeactivate() override { OnDeactivateDefault(); }

 protected:
  /// `copy`, a new image of the caller's class, given this node's data; deleted on a failure.
  template <class T>
  static T* completed(T* copy, const trel::iNode* from, bool deep) {
    try {
      copy->assignFromNode(from, deep);
    } catch (...) {
      delete copy;
      throw;
    }
    return copy;
  }
};

/// Its samples are copied by a deep clone only; a shallow clone is an empty image of its kind.
class PayloadImage : public PlainImage {
  TREL_INLINE_INSTANTIABLE_IDENTITY(PayloadImage, "Plugin.data.PayloadImage", "PayloadImage",
                                    public, AbstractImage)

  PayloadImage() = default;
  /// The header; neither the node data nor the samples.
  PayloadImage(const PayloadImage& other) : trel::CountedObject(), PlainImage(other) {}
  /// The node data deeply and the header; the samples stay this image's own.
  PayloadImage& operator=(const PayloadImage& other) {
    PlainImage::operator=(other);
    return *this;
  }

  trel::iNode* cloneNode(bool deep) const override {
    auto* copy = new PayloadImage(*this);
    if (deep) copy->m_samples = m_samples;
    return completed(copy, this, deep);
  }

  /// The base body first, then this class's own members.
  void Clear() override {
    AbstractImage::Clear();
    m_samples.emptyAndRelease();
    m_cleared = true;
  }

  trel::Array<int> m_samples;
  bool m_cleared = false;
};

/// Always copies its whole subtree, whatever the flag says.
class EagerImage : public PlainImage {
  TREL_INLINE_INSTANTIABLE_IDENTITY(EagerImage, "Plugin.data.EagerImage", "EagerImage", public,
                                    AbstractImage)

  EagerImage() = default;
  EagerImage(const EagerImage& other) : trel::CountedObject(), PlainImage(other) {}
  EagerImage& operator=(const EagerImage&) = default;

  trel::iNode* cloneNode(bool) const override {
    return completed(new EagerImage(*this), this, true);
  }
};

/// Has no copy to give.
class BarrenImage : public PlainImage {
  TREL_INLINE_INSTANTIABLE_IDENTITY(BarrenImage, "Plugin.data.BarrenImage", "BarrenImage", public,
                                    AbstractImage)

  trel::iNode* cloneNode(bool) const override { return nullptr; }
};

/// A named image of class T, held by the returned reference.
template <class T>
trel::Ptr<T> makeImage(const unsigned short* name) {
  trel::Ptr<T> image(new T());
  image->setName(name);
  return image;
}

}  // namespace plugin
