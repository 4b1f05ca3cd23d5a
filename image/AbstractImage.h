// The image header over the abstract image: its fields, their accessors and rules, and its
// binary form on the host's byte streams. Concrete image classes derive from this one.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/classes/ClassIdentity.h"
#include "host/core/LeakDetector.h"
#include "host/io/ByteStream.h"
#include "image/BaseImage.h"
#include "image/HeaderField.h"
#include "image/ImagingExport.h"
#include "image/PixelDataType.h"

class TREL_IMAGING_API AbstractImage : public BaseImage {
  TREL_CLASS_IDENTITY(AbstractImage, public)

  AbstractImage();
  /// Copies the header; the node data of the source is not copied.
  AbstractImage(const AbstractImage& other);
  /// Copies the node data deeply and the header.
  AbstractImage& operator=(const AbstractImage& other);
  ~AbstractImage() override;

  /// Writes the header alone; concrete classes add what they keep.
  void serialize(trel::iByteOutputStream& stream) const override;
  /// Reads a header into this image; on a failure the fields read so far keep their new values.
  void deserialize(trel::iByteInputStream& stream) override;

  bool validateImage() const override;

  int getNumberOfDimensions() const override;
  /// Brings both the sizes and the spacings to `count` entries; entries never written read 0.
  void setNumberOfDimensions(int count) override;
  /// 1 for an index beyond the sizes.
  int getSize(unsigned int index) const override;
  /// Ignored for an index beyond the sizes.
  void setSize(int size, unsigned int index) override;
  trel::Array<int> getSizes() const override;
  void setSizes(const trel::Array<int>& sizes) override;
  int getWidth() const override;
  void setWidth(int width) override;
  int getHeight() const override;
  void setHeight(int height) override;
  /// 1 while there are two dimensions or fewer.
  int getDepth() const override;
  void setDepth(int depth) override;
  /// 0.0 for an index beyond the spacings.
  double getSpacing(unsigned int index) const override;
  /// Ignored for an index beyond the spacings.
  void setSpacing(double spacing, unsigned int index) override;
  trel::Array<double> getSpacings() const override;
  void setSpacings(const trel::Array<double>& spacings) override;
  int getByteAlignment() const override;
  void setByteAlignment(int alignment) override;
  int getRowWidth() const override;
  void setRowWidth(int rowWidth) override;
  int getBytesPerPixel() const override;
  void setBytesPerPixel(int bytes) override;
  int getBitsPerPixel() const override;
  void setBitsPerPixel(int bits) override;
  PixelDataType getPixelType() const override;
  void setPixelType(const PixelDataType& type) override;
  ColorSpaceType getColorSpaceType() const override;
  void setColorSpaceType(const ColorSpaceType& type) override;

  /// Header flag false, byte alignment 1, everything else 0 and both arrays released.
  void clearDataMembers() override;

  /// Calls `visit(field, member)` for each header member in the order of the serialized form,
  /// `field` being its HeaderField: the one list of the header's fields, which copying,
  /// clearing, comparing, serialization and the tools' text forms all go through.
  template <class Visit>
  void visitHeaderFields(Visit&& visit) const {
    forEachHeaderField(visit, *this);
  }
  /// True when both headers hold the same fields; NaN spacings on both sides count as the same.
  bool hasSameHeader(const AbstractImage& other) const;

  /// Concrete classes provide these and may call the bodies given here. copyHeader copies the
  /// whole header of an AbstractImage, header flag included, and raises for a null source or one
  /// of another kind; a failure leaves this header as it was.
  void copyHeader(const BaseImage* source) override = 0;
  /// Same width, height and depth; false for a null image.
  bool hasSameGeometry(const BaseImage* other) const override = 0;

  /// Concrete classes provide Clear and call this body, before or after their own members: it
  /// drops the image's children and property collection and keeps the header. The image
  /// outlives the call: one held only by its parent stays its child, one held elsewhere too
  /// leaves its parent.
  virtual void Clear() = 0;

  /// Creates the directory part of a file path when it does not exist yet.
  static void ensureDirectoryExists(const trel::BaseString<unsigned short>& path);

  /// Counts live images under "AbstractImage"; defined with the library statics.
  static trel::LeakDetector s_instanceLeakDetector;

 protected:
  /// visitHeaderFields with the members writable, for concrete classes that store fields as
  /// they come.
  template <class Visit>
  void updateHeaderFields(Visit&& visit) {
    forEachHeaderField(visit, *this);
  }
  /// Copies every field of `source`'s header, the flag too; a failure leaves this one as it was.
  void copyHeaderFields(const AbstractImage& source);
  /// Returns the header to its state after construction, both arrays released.
  void resetHeader();

  /// Kept, copied and serialized, never interpreted here: its meaning is the concrete class's.
  bool m_headerFlag{};
  int m_bitsPerPixel{};
  int m_bytesPerPixel{};
  int m_byteAlignment{};
  int m_rowWidth{};
  PixelDataType m_pixelType{};
  ColorSpaceType m_colorSpaceType{};
  int m_numberOfDimensions{};
  /// Entry 0 is the width, 1 the height, 2 the depth.
  trel::Array<int> m_sizes;
  trel::Array<double> m_spacings;

 private:
  /// The header's fields, each with its facts, in the order of the serialized form: calls
  /// `visit(field, images.member...)` once per field, for one image or a pair.
  template <class Visit, class... Images>
  static void forEachHeaderField(Visit& visit, Images&... images) {
    using trel::imaging::HeaderField;
    visit(HeaderField{"headerFlag", 1, 0}, images.m_headerFlag...);
    visit(HeaderField{"bitsPerPixel"}, images.m_bitsPerPixel...);
    visit(HeaderField{"bytesPerPixel"}, images.m_bytesPerPixel...);
    visit(HeaderField{"byteAlignment", 0, 1}, images.m_byteAlignment...);
    visit(HeaderField{"rowWidth"}, images.m_rowWidth...);
    visit(HeaderField{"pixelType"}, images.m_pixelType...);
    visit(HeaderField{"colorSpaceType"}, images.m_colorSpaceType...);
    visit(HeaderField{"numberOfDimensions"}, images.m_numberOfDimensions...);
    visit(HeaderField{"sizes"}, images.m_sizes...);
    visit(HeaderField{"spacings"}, images.m_spacings...);
  }
};
