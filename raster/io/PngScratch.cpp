// An anonymous mapping, unmapped page by page from its start.
#include "raster/io/PngScratch.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace trel::raster {

namespace {

std::size_t pageSize() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

/// Unmapping a few pages at a time would cost more calls than it saves memory.
constexpr std::size_t kReleaseStep = std::size_t{2} << 20;

}  // namespace

void adviseHugePages(unsigned char* data, std::size_t size) {
  // A fault per 2 MB instead of per 4 KB: faults took a third of a read's time.
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + pageSize() - 1) / pageSize() * pageSize();
  const std::uintptr_t end = (start + size) / pageSize() * pageSize();
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

PngScratch::PngScratch(std::size_t size) {
  if (size == 0) return;
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return;
  m_data = static_cast<unsigned char*>(block);
  m_size = size;
  m_end = size;
  adviseHugePages(m_data, size);
}

PngScratch::~PngScratch() {
  if (m_data != nullptr && m_released < m_end) ::munmap(m_data + m_released, m_end - m_released);
}

void PngScratch::releaseFrom(std::size_t start) {
  const std::size_t pages = (start + pageSize() - 1) / pageSize() * pageSize();
  if (m_data == nullptr || pages >= m_end || pages < m_released) return;
  ::munmap(m_data + pages, m_end - pages);
  m_end = pages;
}

void PngScratch::releaseBefore(std::size_t end) {
  if (m_data == nullptr || end > m_end) return;
  const std::size_t pages = end / pageSize() * pageSize();
  if (pages < m_released + kReleaseStep) return;
  ::munmap(m_data + m_released, pages - m_released);
  m_released = pages;
}

}  // namespace trel::raster
