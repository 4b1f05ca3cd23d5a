// The two enumerations of an image header: the pixel data type and the colour space.
#pragma once

/// What one pixel holds. Values outside the enumerators may be stored; they read as unknown.
enum PixelDataType : int {
  PIXEL_TYPE_UNKNOWN = 0,
  PIXEL_TYPE_UNSIGNED_CHAR = 1,
  PIXEL_TYPE_CHAR = 2,
  PIXEL_TYPE_UNSIGNED_SHORT = 3,
  PIXEL_TYPE_SHORT = 4,
  PIXEL_TYPE_INT = 5,
  PIXEL_TYPE_FLOAT = 6,
  PIXEL_TYPE_COLOR = 7,
};

/// The colour space of an image. This library stores and copies it without interpreting it;
/// concrete image classes give the values their meaning.
enum ColorSpaceType : int {
  COLOR_SPACE_UNSPECIFIED = 0,
};
