// What the example operators share: their library name and the checks on their input.
#pragma once

#include <trel/containers/Array.h>
#include <trel/containers/Ptr.h>
#include <trel/host/core/WideText.h>
#include <trel/host/nodes/iNode.h>
#include <trel/raster/RasterImage.h>

namespace example {

using namespace trel::literals;

/// The library name of the example operators, as the configuration names it.
inline constexpr const unsigned short* kOperatorLibraryName = u"Example Operators"_w;
inline constexpr const unsigned short* kOperatorVersion = u"1.0"_w;

/// The first input node; raises "<operation>: no input node" when there is none.
trel::iNode& firstInput(trel::Array<trel::Ptr<trel::iNode>>& inputs,
                        const unsigned short* operation);
/// The first input as a trel::raster::RasterImage with pixels; raises naming the operation
/// otherwise.
const trel::raster::RasterImage& rasterInput(trel::Array<trel::Ptr<trel::iNode>>& inputs,
                                             const unsigned short* operation);
/// A new image named like `input` (not yet referenced by anyone but the result).
trel::Ptr<trel::raster::RasterImage> newOutputLike(const trel::raster::RasterImage& input);

}  // namespace example
