// The imaging names shared by the library and the concrete components built on it: property
// names, parameter names and fixed texts, as 16-bit host texts.
#pragma once

#include "host/core/WideText.h"

namespace trel::imaging::names {

// Basic image properties written on every output image.
inline constexpr const unsigned short* Width = u"Width"_w;
// These constants are pointers, so == compares addresses; compare the characters to test a name
// for equality.
inline constexpr const unsigned short* Height = u"Height"_w;
// A property of this name is separate from the header: AbstractImage::setDepth changes only the
// sizes array, so whoever changes the depth must write the property as well.
inline constexpr const unsigned short* Depth = u"Depth"_w;
inline constexpr const unsigned short* PixelType = u"PixelType"_w;
inline constexpr const unsigned short* ImagePixelIntensityMinimum = u"ImagePixelIntensityMinimum"_w;
inline constexpr const unsigned short* ImagePixelIntensityMaximum = u"ImagePixelIntensityMaximum"_w;

// Image identity and history.
inline constexpr const unsigned short* ImageTag = u"ImageTag"_w;
// This text has spaces and "ImageTag" has none. They are different keys, and a lookup with one
// does not find what is stored under the other.
inline constexpr const unsigned short* OutputImageTag = u"Output Image Tag"_w;
inline constexpr const unsigned short* ImageHistory = u"ImageHistory"_w;

// Component parameters for input selection and output placement.
inline constexpr const unsigned short* InputImageTag = u"Input Image Tag"_w;
inline constexpr const unsigned short* InputImageTest = u"Input Image Test"_w;
inline constexpr const unsigned short* OutputBehavior = u"Output Behavior"_w;
inline constexpr const unsigned short* CreateSiblingImage = u"Create Sibling Image"_w;
inline constexpr const unsigned short* OverwriteInputImage = u"Overwrite Input Image"_w;
inline constexpr const unsigned short* PropertiesToCopy = u"Properties To Copy"_w;
// The text of PropertiesToCopy is also the beginning of this one and of the prefix name below.
// Match whole texts, as a test of the beginning alone would take all three for the same.
inline constexpr const unsigned short* PropertiesToCopyList = u"Properties To Copy List"_w;
inline constexpr const unsigned short* PropertiesToCopyPrefix = u"Properties To Copy Prefix"_w;
inline constexpr const unsigned short* Implementation = u"Implementation"_w;

// Operator messages.
inline constexpr const unsigned short* NonColor2DImageRequired =
    u"This operation requires a non-color, 2D image"_w;

// Names for concrete components; the library itself does not use them.
inline constexpr const unsigned short* PageIndex = u"PageIndex"_w;
inline constexpr const unsigned short* FeatureName = u"FeatureName"_w;
inline constexpr const unsigned short* MeasurementTag = u"MeasurementTag"_w;
// Only the constant carries the word Parameter, which keeps it apart from MeasurementTag; the text
// differs from that one by just a space.
inline constexpr const unsigned short* MeasurementTagParameter = u"Measurement Tag"_w;
inline constexpr const unsigned short* HeaderTag = u"HeaderTag"_w;
// The texts of this and the next two constants start with a small letter, unlike the constants, so
// a comparison that minds case must use the text.
inline constexpr const unsigned short* Initialize = u"initialize"_w;
inline constexpr const unsigned short* Finalize = u"finalize"_w;
inline constexpr const unsigned short* PerformOperation = u"performOperation"_w;
inline constexpr const unsigned short* ComputeBoundingBoxes = u"Compute Bounding Boxes"_w;
// The text ends in the singular "Box", while the one above ends in the plural "Boxes".
inline constexpr const unsigned short* IncludeBackgroundBoundingBox =
    u"Include Background Bounding Box"_w;
inline constexpr const unsigned short* TiffHeaderOptions = u"Tiff Header Options"_w;
inline constexpr const unsigned short* ParseHeader = u"Parse Header"_w;
inline constexpr const unsigned short* ArrayValues = u"Array Values"_w;
inline constexpr const unsigned short* ReadAllArrayElements = u"Read All Array Elements"_w;
inline constexpr const unsigned short* MaximumArrayElementsToRead =
    u"Maximum Array Elements To Read"_w;
inline constexpr const unsigned short* ImageState = u"Image State"_w;
inline constexpr const unsigned short* NewImage = u"New Image"_w;
// The text cannot be derived from the constant by splitting it at its capitals: it has an extra
// "a" and writes DICOM in capitals. Copy the text exactly where it is repeated outside the code.
inline constexpr const unsigned short* ModifiedPixelsOfDicomImage =
    u"Modified Pixels of a DICOM Image"_w;
inline constexpr const unsigned short* CreatedNewImageUsingUnmodifiedDicomImages =
    u"Created New Image Using Unmodified DICOM Images"_w;
inline constexpr const unsigned short* ModifiedJustTheTagsOfDicomImage =
    u"Modified Just the Tags of a DICOM Image"_w;
inline constexpr const unsigned short* ImageType = u"Image Type"_w;
inline constexpr const unsigned short* ImplicitVR = u"Implicit VR"_w;
inline constexpr const unsigned short* ExplicitVR = u"Explicit VR"_w;
inline constexpr const unsigned short* Jpeg = u"JPEG"_w;
// Begins with the whole text of Jpeg, so a test for "JPEG" at the start of a text would accept
// this one too.
inline constexpr const unsigned short* Jpeg2000 = u"JPEG2000"_w;
inline constexpr const unsigned short* DestinationDirectory = u"Destination Directory"_w;
// The doubled backslash is a single character in the text, which thus has five characters and ends
// in the delimiter; a file name can be appended directly.
inline constexpr const unsigned short* DataFolder = u"data\\"_w;
// Ends in its delimiter as well, so adding another one would double it.
inline constexpr const unsigned short* UsersFolder = u"users\\"_w;

}  // namespace trel::imaging::names
