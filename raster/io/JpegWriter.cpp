// JPEG files written in one pass, or in strips encoded apart and joined.
#include "raster/io/JpegWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/core/Mutex.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/OrderedWork.h"

namespace trel::raster {

namespace {

/// 128 rows of pixels: 24 strips for a 12-megapixel picture, enough to share among threads, and
/// a few bytes of markers and padding each.
constexpr std::uint32_t kBlockRowsPerStrip = 16;
/// The largest restart interval the file's DRI segment holds.
constexpr std::uint32_t kLongestInterval = 65535;
/// A few writes for a file of megabytes, and nothing next to the picture itself.
constexpr std::size_t kFileBlockBytes = 64 * 1024;
/// A strip of a 12-megapixel picture encodes to about 100 KB: a few blocks, little of them left
/// empty, and room for the file's header in the first.
constexpr std::size_t kStripBlockBytes = 16 * 1024;

[[noreturn]] void throwEncodingFailure(const OutputFile& file, const TrelJpegFailure& failure) {
  throwWriteError(file.path(),
                  failure.sinkError != 0 ? std::strerror(failure.sinkError) : failure.message);
}

/// Writes each block into the file as it fills, and fills it again.
class FileSink {
 public:
  explicit FileSink(std::FILE* file) : m_file(file), m_block(kFileBlockBytes) {}

  TrelJpegSink sink() { return {&FileSink::take, this, kFileBlockBytes}; }

 private:
  static int take(void* owner, std::size_t filled, unsigned char** next) noexcept {
    auto* self = static_cast<FileSink*>(owner);
    errno = 0;
    if (filled != 0 && std::fwrite(self->m_block.data(), 1, filled, self->m_file) != filled) {
      return errno != 0 ? errno : EIO;
    }
    if (next != nullptr) *next = self->m_block.data();
    return 0;
  }

  std::FILE* m_file;
  std::vector<unsigned char> m_block;
};

/// The blocks strips fill, handed out again once a strip is written: the strips in flight take
/// their memory once, not a new buffer each (which every helper thread's own heap would keep).
class BlockPool {
 public:
  unsigned char* take() {
    const MutexLock lock(m_mutex);
    if (!m_free.empty()) {
      unsigned char* block = m_free.back();
      m_free.pop_back();
      return block;
    }
    std::unique_ptr<unsigned char[]> block(new unsigned char[kStripBlockBytes]);
    m_blocks.push_back(std::move(block));
    return m_blocks.back().get();
  }

  void give(std::vector<unsigned char*>& blocks) {
    const MutexLock lock(m_mutex);
    m_free.insert(m_free.end(), blocks.begin(), blocks.end());
    blocks.clear();
  }

 private:
  Mutex m_mutex;
  std::vector<std::unique_ptr<unsigned char[]>> m_blocks TREL_GUARDED_BY(m_mutex);
  std::vector<unsigned char*> m_free TREL_GUARDED_BY(m_mutex);
};

/// Where the frame's height is held and where the scan data starts in the first block of a strip
/// (start of image, then segments of a length each up to the one start of scan); 0 and 0 for
/// another layout.
struct HeaderLayout {
  std::size_t heightAt = 0;
  std::size_t dataStart = 0;
};

HeaderLayout headerLayout(const unsigned char* bytes, std::size_t size) {
  HeaderLayout layout;
  std::size_t position = 2;
  while (position + 4 <= size && bytes[position] == 0xFF) {
    const unsigned char marker = bytes[position + 1];
    const std::size_t length = std::size_t{bytes[position + 2]} << 8 | bytes[position + 3];
    if (marker == 0xC0 && length >= 7) layout.heightAt = position + 5;
    position += 2 + length;
    if (marker == 0xDA) {
      layout.dataStart = position;
      break;
    }
  }
  if (layout.heightAt == 0 || layout.dataStart == 0 || layout.dataStart > size) return {};
  return layout;
}

/// One strip encoded into blocks of the pool.
class Strip {
 public:
  void encode(const TrelJpegPicture& rows, const TrelJpegSettings& settings, BlockPool& pool) {
    m_pool = &pool;
    const TrelJpegSink sink{&Strip::take, this, kStripBlockBytes};
    m_failed = trelJpegEncode(&rows, &settings, &sink, &m_failure) != 0;
  }
  /// Writes the strip's scan data, after its restart marker (`index` above 0) or after the file's
  /// header, which is this strip's with the whole picture's height (`index` 0).
  void write(OutputFile& file, std::size_t index, std::uint32_t height);
  void release() { m_pool->give(m_blocks); }

 private:
  static int take(void* owner, std::size_t filled, unsigned char** next) noexcept {
    auto* self = static_cast<Strip*>(owner);
    self->m_size += filled;
    if (next == nullptr) return 0;
    try {
      self->m_blocks.push_back(self->m_pool->take());
    } catch (const std::bad_alloc&) {
      return ENOMEM;
    }
    *next = self->m_blocks.back();
    return 0;
  }

  unsigned char byteAt(std::size_t at) const {
    return m_blocks[at / kStripBlockBytes][at % kStripBlockBytes];
  }
  void writeBytes(OutputFile& file, std::size_t from, std::size_t to) const;

  BlockPool* m_pool = nullptr;
  std::vector<unsigned char*> m_blocks;
  std::size_t m_size = 0;
  TrelJpegFailure m_failure{};
  bool m_failed = false;
};

void Strip::writeBytes(OutputFile& file, std::size_t from, std::size_t to) const {
  while (from < to) {
    const std::size_t offset = from % kStripBlockBytes;
    const std::size_t count = std::min(to - from, kStripBlockBytes - offset);
    file.write(m_blocks[from / kStripBlockBytes] + offset, count);
    from += count;
  }
}

void Strip::write(OutputFile& file, std::size_t index, std::uint32_t height) {
  if (m_failed) throwEncodingFailure(file, m_failure);
  const HeaderLayout layout =
      m_blocks.empty() ? HeaderLayout{}
                       : headerLayout(m_blocks.front(), std::min(m_size, kStripBlockBytes));
  const bool ends =
      layout.dataStart + 2 <= m_size && byteAt(m_size - 2) == 0xFF && byteAt(m_size - 1) == 0xD9;
  if (layout.dataStart == 0 || !ends) {
    throwWriteError(file.path(),
                    "the JPEG encoder wrote a strip of an unexpected layout, which this writer "
                    "cannot join; write the picture as PNG or TIFF");
  }
  if (index == 0) {
    m_blocks.front()[layout.heightAt] = static_cast<unsigned char>(height >> 8);
    m_blocks.front()[layout.heightAt + 1] = static_cast<unsigned char>(height & 0xFF);
    writeBytes(file, 0, layout.dataStart);
  } else {
    const unsigned char restart[2] = {0xFF, static_cast<unsigned char>(0xD0 + (index - 1) % 8)};
    file.write(restart, sizeof restart);
  }
  writeBytes(file, layout.dataStart, m_size - 2);
}

void writeStrips(OutputFile& file, const TrelJpegPicture& picture, int quality,
                 const JpegStrips& plan, unsigned threads) {
  const std::size_t rowBytes =
      std::size_t{picture.width} * static_cast<std::size_t>(picture.channels);
  const TrelJpegSettings settings{quality, plan.restartInterval};
  BlockPool pool;
  std::vector<Strip> strips(plan.count);
  const auto encode = [&](std::size_t index) {
    const std::uint32_t first = static_cast<std::uint32_t>(index) * plan.rowsPerStrip;
    const TrelJpegPicture rows{picture.width, std::min(plan.rowsPerStrip, picture.height - first),
                               picture.channels, picture.pixels + first * rowBytes};
    strips[index].encode(rows, settings, pool);
  };
  const auto written = [&](std::size_t index) {
    strips[index].write(file, index, picture.height);
    strips[index].release();
  };
  makeInOrder(plan.count, threads, encode, written);
  const unsigned char endOfImage[2] = {0xFF, 0xD9};
  file.write(endOfImage, sizeof endOfImage);
}

}  // namespace

JpegStrips planJpegStrips(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t blocksAcross = (width + 7) / 8;
  const std::uint32_t blockRows = (height + 7) / 8;
  const std::uint32_t perStrip =
      std::max<std::uint32_t>(1, std::min(kBlockRowsPerStrip, kLongestInterval / blocksAcross));
  JpegStrips plan;
  plan.count = (blockRows + perStrip - 1) / perStrip;
  if (plan.count <= 1) return {0, height, 1};
  plan.restartInterval = blocksAcross * perStrip;
  plan.rowsPerStrip = 8 * perStrip;
  return plan;
}

void writeJpegFile(OutputFile& file, const TrelJpegPicture& picture, int quality,
                   unsigned threads) {
  const JpegStrips plan = planJpegStrips(picture.width, picture.height);
  if (plan.count > 1) {
    writeStrips(file, picture, quality, plan, threads);
    return;
  }
  const TrelJpegSettings settings{quality, 0};
  FileSink sink(file.get());
  const TrelJpegSink target = sink.sink();
  TrelJpegFailure failure{};
  if (trelJpegEncode(&picture, &settings, &target, &failure) != 0) {
    throwEncodingFailure(file, failure);
  }
}

}  // namespace trel::raster
