// The tools' own concrete image: nothing but the header, whose ten fields it reads and writes
// directly, as reading a serialized header stores them. It holds no pixels.
#pragma once

#include <vector>

#include "image/AbstractImage.h"

namespace trel::run {

/// The ten fields of an image header, with the pixel type and colour space as plain integers.
struct HeaderFields {
  bool headerFlag = false;
  int bitsPerPixel = 0;
  int bytesPerPixel = 0;
  int byteAlignment = 0;
  int rowWidth = 0;
  int pixelType = 0;
  int colorSpaceType = 0;
  int numberOfDimensions = 0;
  std::vector<int> sizes;
  std::vector<double> spacings;
};

class HeaderImage : public AbstractImage {
 public:
  HeaderImage() = default;
  HeaderImage(const HeaderImage& other) : trel::CountedObject(), AbstractImage(other) {}
  HeaderImage& operator=(const HeaderImage&) = delete;
  ~HeaderImage() override = default;

  HeaderFields getFields() const;
  /// Stores every field as it is: the arrays are not brought to the number of dimensions.
  void setFields(const HeaderFields& fields);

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
