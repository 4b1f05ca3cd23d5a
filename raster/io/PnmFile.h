// PGM and PPM files: binary (P5, P6) and text (P2, P3), maximum values up to 65535, comments.
// Samples are scaled to the full range of the result: 8 bits for a maximum value up to 255 and
// for every colour picture, 16 bits for grey above 255.
#pragma once

#include <string>

#include "raster/io/HostBytes.h"
#include "raster/io/PixelBuffer.h"

namespace trel::raster {

class InputFile;

/// True when the bytes start like a PGM or PPM file ("P2", "P3", "P5" or "P6").
bool hasPnmSignature(const HostBytes& bytes);
/// Decodes PGM/PPM bytes; `path` names the file in errors.
PixelBuffer decodePnm(const std::string& path, const HostBytes& bytes);
/// Reads an open PGM/PPM file whose first bytes are `head`, binary samples straight into the
/// picture's storage.
PixelBuffer readPnmFile(const InputFile& file, const HostBytes& head);
/// Writes grey as binary PGM (maximum value 255 or 65535) and RGB as binary PPM.
void writePnm(const std::string& path, const PixelBuffer& picture);

}  // namespace trel::raster
