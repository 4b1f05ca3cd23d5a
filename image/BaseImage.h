// The abstract image: a host node that declares every image operation. Concrete image classes
// derive from AbstractImage, which holds the header; this class implements only copyImageNode.
#pragma once

#include "containers/Array.h"
#include "host/classes/ClassIdentity.h"
#include "host/classes/ComponentObject.h"
#include "host/core/LeakDetector.h"
#include "host/io/ByteStream.h"
#include "host/nodes/iNode.h"
#include "image/ImagingExport.h"
#include "image/NodeImpl.h"
#include "image/PixelDataType.h"

class TREL_IMAGING_API BaseImage : public NodeImpl<BaseImage, trel::iNode>,
                                   public trel::PooledObject {
  TREL_CLASS_IDENTITY(BaseImage, public)

  BaseImage();
  /// Copies nothing of the source, not even its node data.
  BaseImage(const BaseImage& other);
  /// Makes this node a deep copy of the source node.
  BaseImage& operator=(const BaseImage& other);
  ~BaseImage() override;

  // Node operations that every concrete image provides itself.
  const unsigned short* getName() const override = 0;
  trel::iNode* cloneNode(bool deep) const override = 0;
  void assignFromNode(const trel::iNode* node, bool deep) override = 0;

  // The header on a host stream.
  void serialize(trel::iByteOutputStream& stream) const override = 0;
  void deserialize(trel::iByteInputStream& stream) override = 0;

  /// True unless the pixel type has a known width that the bytes per pixel contradict.
  virtual bool validateImage() const = 0;

  /// Makes storage for the pixels that the header describes; false when none could be had.
  virtual bool allocatePixelData() = 0;
  virtual void releasePixelData() = 0;
  virtual void* getPixelData() = 0;
  /// Bytes of pixel storage held.
  virtual unsigned int getPixelDataSize() const = 0;

  virtual int getNumberOfDimensions() const = 0;
  virtual void setNumberOfDimensions(int count) = 0;
  virtual int getSize(unsigned int index) const = 0;
  virtual void setSize(int size, unsigned int index) = 0;
  virtual trel::Array<int> getSizes() const = 0;
  virtual void setSizes(const trel::Array<int>& sizes) = 0;
  virtual int getWidth() const = 0;
  virtual void setWidth(int width) = 0;
  virtual int getHeight() const = 0;
  virtual void setHeight(int height) = 0;
  virtual int getDepth() const = 0;
  virtual void setDepth(int depth) = 0;
  virtual double getSpacing(unsigned int index) const = 0;
  virtual void setSpacing(double spacing, unsigned int index) = 0;
  virtual trel::Array<double> getSpacings() const = 0;
  virtual void setSpacings(const trel::Array<double>& spacings) = 0;
  virtual int getByteAlignment() const = 0;
  virtual void setByteAlignment(int alignment) = 0;
  virtual int getRowWidth() const = 0;
  virtual void setRowWidth(int rowWidth) = 0;
  virtual int getBytesPerPixel() const = 0;
  virtual void setBytesPerPixel(int bytes) = 0;
  virtual int getBitsPerPixel() const = 0;
  virtual void setBitsPerPixel(int bits) = 0;
  virtual PixelDataType getPixelType() const = 0;
  virtual void setPixelType(const PixelDataType& type) = 0;
  virtual ColorSpaceType getColorSpaceType() const = 0;
  virtual void setColorSpaceType(const ColorSpaceType& type) = 0;

  /// One pixel as a number; x, y and z count along width, height and depth.
  virtual double getPixelValue(unsigned int x, unsigned int y, unsigned int z) const = 0;
  virtual void setPixelValue(double value, unsigned int x, unsigned int y, unsigned int z) = 0;
  virtual void fillPixelData(double value) = 0;

  /// Copies this node's properties to `target` and, when deep, appends clones of its children.
  /// The header, name and value are not copied.
  virtual void copyImageNode(BaseImage* target, bool deep) const;

  virtual void copyHeader(const BaseImage* source) = 0;
  virtual void copyPixelData(const BaseImage* source) = 0;
  /// True when both images have the same sizes.
  virtual bool hasSameGeometry(const BaseImage* other) const = 0;
  virtual bool hasPixelData() const = 0;
  /// A new image of the same class and header, without pixels; not yet referenced.
  virtual BaseImage* createCompatibleImage() const = 0;

  /// Returns the header to its cleared state; node data is kept.
  virtual void clearDataMembers() = 0;
  virtual double getPixelIntensityMinimum() const = 0;
  virtual double getPixelIntensityMaximum() const = 0;
  /// Brings the intensity range up to date with the pixels.
  virtual void computePixelIntensityRange() = 0;

  /// Counts live images under "BaseImage"; defined with the library statics.
  static trel::LeakDetector s_instanceLeakDetector;
};
