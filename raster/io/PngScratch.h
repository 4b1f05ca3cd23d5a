// The inflated image data of a PNG while its rows are unfiltered into the picture: memory of
// its own (not pixel storage), handed back to the system from the front as the rows are used,
// so that the data and the picture are not both resident whole.
#pragma once

#include <cstddef>

namespace trel::raster {

class PngScratch {
 public:
  /// `size` bytes, or none (isEmpty()) when the system has no memory for them.
  explicit PngScratch(std::size_t size);
  PngScratch(const PngScratch&) = delete;
  PngScratch& operator=(const PngScratch&) = delete;
  ~PngScratch();

  bool isEmpty() const { return m_data == nullptr; }
  unsigned char* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  /// Gives back the whole pages before `end`, a position in the block; those bytes are never
  /// read again.
  void releaseBefore(std::size_t end);
  /// Gives back the whole pages from `start` on; those bytes are never used again.
  void releaseFrom(std::size_t start);

 private:
  unsigned char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_released = 0;  // bytes given back from the start, whole pages
  std::size_t m_end = 0;       // bytes still mapped from the start
};

/// Asks the system to back the whole pages inside a block about to be written with huge pages;
/// a hint, which saves most page faults of a large picture.
void adviseHugePages(unsigned char* data, std::size_t size);

}  // namespace trel::raster
