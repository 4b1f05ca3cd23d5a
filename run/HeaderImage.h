// The tools' own concrete image: nothing but the header, whose fields it lets the tools write
// directly, as reading a serialized header stores them. It holds no pixels.
#pragma once

#include "image/AbstractImage.h"

namespace trel::run {

class HeaderImage : public AbstractImage {
 public:
  HeaderImage() = default;
  HeaderImage(const HeaderImage& other) : trel::CountedObject(), AbstractImage(other) {}
  HeaderImage& operator=(const HeaderImage&) = delete;
  ~HeaderImage() override = default;

  /// visitHeaderFields with the members writable: a field is stored as it is given, the arrays
  /// not brought to the number of dimensions.
  template <class Visit>
  void updateFields(Visit&& visit) {
    updateHeaderFields(visit);
  }

  /// "HeaderImage": the class part of the error lines that serialization adds.
  const unsigned short* getName() const override;
  trel::iNode* cloneNode(bool deep) const override;
  void assignFromNode(const trel::iNode* node, bool deep) override;

  bool allocatePixelData() override { return false; }
  void releasePixelData() override {}
  void* getPixelData() override { return nullptr; }
  unsigned int getPixelDataSize() const override { return 0; }
  bool hasPixelData() const override { return false; }
  double getPixelValue(unsigned int, unsigned int, unsigned int) const override { return 0.0; }
  void setPixelValue(double, unsigned int, unsigned int, unsigned int) override {}
  void fillPixelData(double) override {}
  void copyHeader(const BaseImage* source) override;
  void copyPixelData(const BaseImage*) override {}
  bool hasSameGeometry(const BaseImage* other) const override;
  BaseImage* createCompatibleImage() const override;
  double getPixelIntensityMinimum() const override { return 0.0; }
  double getPixelIntensityMaximum() const override { return 0.0; }
  void computePixelIntensityRange() override {}
  void Clear() override { AbstractImage::Clear(); }
  void OnActivate() override { OnActivateDefault(); }
  void OnDeactivate() override { OnDeactivateDefault(); }
};

}  // namespace trel::run
