// The image class: a concrete image holding pixels of every pixel type, read from and
// written to PNG, PGM/PPM, TIFF and JPEG files.
#pragma once

#include <string>

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/classes/ClassIdentity.h"
#include "image/AbstractImage.h"
#include "raster/RasterExport.h"
#include "raster/RasterSamples.h"
#include "raster/io/HostBytes.h"
#include "raster/io/ImageFormat.h"

namespace trel::raster {

struct PixelBuffer;

/// The pixels are kept with the layout they were made for (RasterLayout); changing the header
/// afterwards does not reinterpret them, and allocatePixelData makes them anew for the header.
/// The intensity range is computed from the pixels when it is asked for; after writing through
/// getPixelData or pixelBytes, call computePixelIntensityRange if it was asked for meanwhile.
class TREL_RASTER_API RasterImage : public AbstractImage {
  TREL_INSTANTIABLE_CLASS_IDENTITY(RasterImage, public)

  RasterImage();
  /// Copies the header and the pixels; node data is not copied.
  RasterImage(const RasterImage& other);
  /// Copies the node data deeply, the header and the pixels.
  RasterImage& operator=(const RasterImage& other);
  ~RasterImage() override;

  /// Sets a consistent header for a picture of that shape (2 dimensions for depth 1, else 3;
  /// spacings 1.0; a colour pixel of `colorChannels` bytes) and makes zeroed pixels for it.
  void setPixelLayout(PixelDataType type, int width, int height, int depth = 1,
                      int colorChannels = 3);
  const RasterLayout& pixelLayout() const { return m_layout; }
  const unsigned char* pixelBytes() const { return m_pixels.data(); }
  /// Writable pixels; the intensity range is taken as changed.
  unsigned char* pixelBytes();
  /// Takes over pixels of that layout (exactly its bytes); the header is left as it is.
  void adoptPixels(const RasterLayout& layout, HostBytes pixels);

  /// Replaces the header and pixels with a PNG, PGM/PPM, TIFF or JPEG file's (a TIFF of several
  /// pages as a 3D image), with the spacings the file states; node data is kept.
  void readFile(const std::string& path);
  void readFile(const trel::BaseString<unsigned short>& path);
  /// Writes the image in the format its extension names (see writeImageFile); formats that
  /// cannot hold its pixel type or its pages refuse it.
  void writeFile(const std::string& path, const ImageWriteOptions& options = {}) const;
  void writeFile(const std::string& path, ImageFormat format,
                 const ImageWriteOptions& options = {}) const;
  void writeFile(const trel::BaseString<unsigned short>& path) const;
  /// Whether a file of that format holds the image as it is now (its pixel type, pages and
  /// channels).
  bool fitsFormat(ImageFormat format) const;

  // Node operations.
  const unsigned short* getName() const override;
  /// A new image (not yet referenced) with this header, pixels, name, value and properties, and
  /// with clones of the children when deep.
  trel::iNode* cloneNode(bool deep) const override;
  /// Takes the node data of `node` (children when deep); from an image also its header, and
  /// from a RasterImage its pixels.
  void assignFromNode(const trel::iNode* node, bool deep) override;

  // Pixel storage.
  /// Zeroed pixels for the header's pixel type, sizes and bytes per pixel (2 or 3 dimensions;
  /// colour of 3 or 4 bytes). False, keeping the old pixels, when the header describes no such
  /// picture or the storage cannot be had. The row width becomes the bytes of one row.
  bool allocatePixelData() override;
  void releasePixelData() override;
  void* getPixelData() override;
  unsigned int getPixelDataSize() const override;
  bool hasPixelData() const override;

  /// Raises trel::InvalidIndexException outside the pixels, trel::Exception without pixels.
  double getPixelValue(unsigned int x, unsigned int y, unsigned int z) const override;
  /// Integer types round and saturate; colour unpacks the channels.
  void setPixelValue(double value, unsigned int x, unsigned int y, unsigned int z) override;
  void fillPixelData(double value) override;

  /// Copies the header of another image, header flag included.
  void copyHeader(const BaseImage* source) override;
  /// Copies the pixels and their layout of another RasterImage; any other source raises.
  void copyPixelData(const BaseImage* source) override;
  /// Same width, height and depth.
  bool hasSameGeometry(const BaseImage* other) const override;
  /// A new RasterImage (not yet referenced) with this header and no pixels.
  BaseImage* createCompatibleImage() const override;

  double getPixelIntensityMinimum() const override;
  double getPixelIntensityMaximum() const override;
  void computePixelIntensityRange() override;
  /// Takes `range` as the pixels' intensity range without reading them; the caller vouches that
  /// it is exactly what computePixelIntensityRange would find.
  void setKnownIntensityRange(const IntensityRange& range);

  /// Detaches the node and drops its children and properties; header and pixels are kept.
  void Clear() override;

  // Pool hooks: an image going back to a pool lets go of everything it holds, and one handed
  // out again starts as a newly constructed image.
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  /// Sets a consistent header for pixels of that layout.
  void describe(const RasterLayout& layout);
  PixelBuffer pictureToWrite(const std::string& path) const;
  const RasterImage& requireRaster(const BaseImage* source, const char* operation) const;
  std::size_t checkedOffset(unsigned int x, unsigned int y, unsigned int z) const;
  void takePixels(RasterLayout layout, HostBytes pixels);
  const IntensityRange& intensityRange() const;

  RasterLayout m_layout;
  HostBytes m_pixels;
  mutable IntensityRange m_range;
  mutable bool m_rangeKnown = false;
};

}  // namespace trel::raster
