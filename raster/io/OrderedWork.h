// Pieces made on helper threads and used in order on the calling thread, as a writer that
// encodes parts of a file apart and writes them one after the other needs.
#pragma once

#include <cstddef>
#include <functional>

namespace trel::raster {

/// Runs `make` for pieces 0 to `count` - 1 on up to `threads` helper threads, and `use` for each
/// on the calling thread, in order, as soon as it and every piece before it are made; with one
/// thread, both one after the other on the calling thread. A helper starts no piece more than
/// one per helper ahead of the last one used, so that made pieces do not pile up. `make` must not
/// throw; what `use` throws stops the helpers and is raised again once they have ended.
void makeInOrder(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& make,
                 const std::function<void(std::size_t)>& use);

}  // namespace trel::raster
