// A block of bytes taken from the host allocator, so that pixel storage is counted with every
// other host allocation and fails the same way when memory runs out.
#pragma once

#include <cstddef>

namespace trel::raster {

/// Visible outside the image library that links it in, whose interface takes and gives it.
class __attribute__((visibility("default"))) HostBytes {
 public:
  HostBytes() noexcept = default;
  /// `size` zero bytes; trel::MemoryException when they cannot be had.
  explicit HostBytes(std::size_t size);
  HostBytes(const HostBytes& other);
  HostBytes(HostBytes&& other) noexcept;
  HostBytes& operator=(const HostBytes& other);
  HostBytes& operator=(HostBytes&& other) noexcept;
  ~HostBytes();

  /// `size` bytes whose content is left as the allocator gives it, for a caller that writes
  /// every byte itself.
  static HostBytes uninitialized(std::size_t size);
  /// A view of `size` bytes that stay where they are and belong to someone else, for a picture
  /// that is only read while they live (an image being written): not freed here, and copied into
  /// storage of its own when it is copied.
  static HostBytes borrowed(const unsigned char* data, std::size_t size);

  unsigned char* data() noexcept { return m_data; }
  const unsigned char* data() const noexcept { return m_data; }
  std::size_t size() const noexcept { return m_size; }
  bool isEmpty() const noexcept { return m_size == 0; }

 private:
  struct Uninitialized {};
  HostBytes(std::size_t size, Uninitialized);

  unsigned char* m_data = nullptr;
  std::size_t m_size = 0;
  bool m_borrowed = false;
};

}  // namespace trel::raster
