// PNG writing: the rows filtered, cut into pieces of whole rows, each piece deflated on its own
// (on several threads when asked for), and the pieces joined into one zlib stream.
#include "raster/io/PngWriter.h"

#include <zlib.h>

#if TREL_RASTER_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace trel::raster {

namespace {

/// Raw bytes of one piece before deflating: large enough that what a piece adds (its end of
/// block, an empty stored block, a chunk header, matches lost at its start) stays far below a
/// thousandth of it, small enough for 8 threads to share a 12-megapixel picture evenly.
constexpr std::size_t kPieceBytes = std::size_t{256} * 1024;

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kFilterNone = 0;
constexpr unsigned char kFilterUp = 2;

void putBigEndian32(unsigned char* out, std::uint32_t value) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
}

/// The stream's checksums, with libdeflate's vectorised ones where the build has them.
uLong adlerOf(uLong adler, const unsigned char* data, std::size_t size) {
  if (size == 0) return adler;
#if TREL_RASTER_LIBDEFLATE
  return libdeflate_adler32(static_cast<std::uint32_t>(adler), data, size);
#else
  return adler32_z(adler, data, size);
#endif
}

uLong crcOf(uLong crc, const unsigned char* data, std::size_t size) {
  // Both libraries take a null buffer for a request of the initial value, so an empty chunk
  // (IEND, whose data is null) adds nothing.
  if (size == 0) return crc;
#if TREL_RASTER_LIBDEFLATE
  return libdeflate_crc32(static_cast<std::uint32_t>(crc), data, size);
#else
  return crc32_z(crc, data, size);
#endif
}

bool isLittleEndian() {
  const std::uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

/// One row as PNG stores it: its filter type, then the row "Up"-filtered (each byte less the
/// byte above it; the first row of the picture unfiltered), samples of 16 bits most significant
/// byte first.
void filterRow(const PngPicture& picture, std::size_t y, unsigned char* out) {
  const std::size_t rowBytes = picture.rowBytes;
  const unsigned char* row = picture.pixels + y * rowBytes;
  const unsigned char* above = y == 0 ? nullptr : row - rowBytes;
  const bool swap = picture.bitsPerSample == 16 && isLittleEndian();
  out[0] = above == nullptr ? kFilterNone : kFilterUp;
  unsigned char* filtered = out + 1;
  if (above == nullptr) {
    if (!swap) {
      std::memcpy(filtered, row, rowBytes);
    } else {
      for (std::size_t i = 0; i < rowBytes; i += 2) {
        filtered[i] = row[i + 1];
        filtered[i + 1] = row[i];
      }
    }
  } else if (!swap) {
    for (std::size_t i = 0; i < rowBytes; ++i) {
      filtered[i] = static_cast<unsigned char>(row[i] - above[i]);
    }
  } else {
    for (std::size_t i = 0; i < rowBytes; i += 2) {
      filtered[i] = static_cast<unsigned char>(row[i + 1] - above[i + 1]);
      filtered[i + 1] = static_cast<unsigned char>(row[i] - above[i]);
    }
  }
}

/// One piece of the image data: rows [firstRow, endRow) deflated as a raw stream that ends on a
/// byte boundary (the last piece with the final block), its Adler-32 over the filtered bytes, and
/// the CRC of the IDAT chunk that carries it.
struct Piece {
  std::size_t firstRow = 0;
  std::size_t endRow = 0;
  const unsigned char* deflated = nullptr;
  std::size_t deflatedSize = 0;
  uLong adler = 0;
  uLong filteredBytes = 0;
  uLong crc = 0;
  const char* failure = nullptr;
};

/// What one thread deflates with, reset for every piece. It is made by the calling thread, so
/// that no helper allocates: the C library keeps what a thread allocated in an arena of that
/// thread's, and the helpers' arenas held 12 MB past a 100-megapixel write.
class Deflater {
 public:
  explicit Deflater(std::size_t filteredRow) : m_filtered(filteredRow) {
    // Level 1 with run-length matches, as docs/performance.md measured; raw deflate, since the
    // zlib header and the Adler-32 belong to the whole stream.
    m_ready = deflateInit2(&m_stream, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() {
    if (m_ready) deflateEnd(&m_stream);
  }

  bool isReady() const { return m_ready; }
  z_stream& stream() { return m_stream; }
  unsigned char* filtered() { return m_filtered.data(); }
  /// The most a piece of `bytes` filtered bytes deflates to.
  std::size_t bound(std::size_t bytes) {
    return m_ready ? deflateBound(&m_stream, static_cast<uLong>(bytes)) + 64 : 0;
  }

 private:
  z_stream m_stream{};
  bool m_ready = false;
  std::vector<unsigned char> m_filtered;
};

/// Deflates the piece into `out`, which holds `capacity` bytes.
void deflatePiece(const PngPicture& picture, Piece& piece, bool last, Deflater& deflater,
                  unsigned char* out, std::size_t capacity) {
  if (!deflater.isReady() || deflateReset(&deflater.stream()) != Z_OK) {
    piece.failure = "out of memory";
    return;
  }
  z_stream& stream = deflater.stream();
  const std::size_t filteredRow = picture.rowBytes + 1;
  const std::size_t rows = piece.endRow - piece.firstRow;
  piece.filteredBytes = static_cast<uLong>(filteredRow * rows);
  unsigned char* const filtered = deflater.filtered();
  uLong adler = 1;  // Adler-32 of no bytes
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(capacity);
  int status = Z_OK;
  for (std::size_t y = piece.firstRow; y < piece.endRow && status == Z_OK; ++y) {
    filterRow(picture, y, filtered);
    adler = adlerOf(adler, filtered, filteredRow);
    stream.next_in = filtered;
    stream.avail_in = static_cast<uInt>(filteredRow);
    const bool end = y + 1 == piece.endRow;
    // Every piece but the last ends with an empty stored block, which leaves the stream on a
    // byte boundary and not final, so that the next piece's blocks follow it directly.
    const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    status = deflate(&stream, flush);
    if (stream.avail_out == 0 || (status != Z_OK && status != Z_STREAM_END)) {
      piece.failure = "the compressed data did not fit its bound";
      status = Z_STREAM_ERROR;
    }
  }
  if (piece.failure == nullptr && last && status != Z_STREAM_END) {
    piece.failure = "the compressed stream did not end";
  }
  piece.deflated = out;
  piece.deflatedSize = capacity - stream.avail_out;
  piece.adler = adler;
  const unsigned char type[4] = {'I', 'D', 'A', 'T'};
  piece.crc = crcOf(crcOf(0, type, 4), piece.deflated, piece.deflatedSize);
}

class ChunkWriter {
 public:
  explicit ChunkWriter(const PngWriteTarget& target) : m_target(target) {}

  void chunk(const char* type, const unsigned char* data, std::size_t size) {
    const uLong crc = crcOf(crcOf(0, reinterpret_cast<const unsigned char*>(type), 4), data, size);
    chunkWithCrc(type, data, size, crc);
  }

  void chunkWithCrc(const char* type, const unsigned char* data, std::size_t size, uLong crc) {
    unsigned char head[8];
    putBigEndian32(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    m_target.write(head, 8);
    if (size != 0) m_target.write(data, size);
    unsigned char tail[4];
    putBigEndian32(tail, static_cast<std::uint32_t>(crc));
    m_target.write(tail, 4);
  }

 private:
  const PngWriteTarget& m_target;
};

/// The deflaters and the output buffers of the pieces in flight, all made by the calling thread:
/// piece i is deflated into buffer i % buffers, which is free again once piece i is written,
/// since no piece starts `buffers` pieces or more ahead of the last one written.
class DeflateRoom {
 public:
  DeflateRoom(const PngPicture& picture, std::size_t pieceBytes, std::size_t deflaterCount,
              std::size_t bufferCount) {
    for (std::size_t i = 0; i < deflaterCount; ++i) {
      m_deflaters.push_back(std::make_unique<Deflater>(picture.rowBytes + 1));
    }
    m_capacity = m_deflaters.front()->bound(pieceBytes);
    m_bufferCount = bufferCount;
    // Left as allocated: a piece writes every byte of its buffer that is written out.
    m_buffers.reset(new unsigned char[bufferCount * m_capacity]);
  }

  Deflater& deflater(std::size_t thread) { return *m_deflaters[thread]; }
  std::size_t capacity() const { return m_capacity; }
  unsigned char* buffer(std::size_t piece) {
    return m_buffers.get() + piece % m_bufferCount * m_capacity;
  }

 private:
  std::vector<std::unique_ptr<Deflater>> m_deflaters;
  std::size_t m_capacity = 0;
  std::size_t m_bufferCount = 1;
  std::unique_ptr<unsigned char[]> m_buffers;
};

/// Deflates the pieces on `threads` threads and hands each to `written` in order as soon as it
/// and every piece before it are done; with one thread, piece by piece on the calling thread.
template <class Written>
void deflatePieces(const PngPicture& picture, std::vector<Piece>& pieces, std::size_t pieceBytes,
                   unsigned threads, Written&& written) {
  // As many threads deflate as asked for; the calling thread, which writes, mostly waits.
  const unsigned helperCount =
      threads <= 1 ? 0 : static_cast<unsigned>(std::min<std::size_t>(threads, pieces.size()));
  // A helper starts no piece more than `window` pieces ahead of the last one written, so that
  // deflated pieces waiting for the writer do not pile up (on 15 threads they held a third of a
  // 100-megapixel picture).
  const std::size_t window = helperCount == 0 ? 1 : 2 * std::size_t{helperCount};
  DeflateRoom room(picture, pieceBytes, std::max(1u, helperCount), std::min(window, pieces.size()));
  const auto deflateOne = [&](std::size_t index, std::size_t thread) {
    deflatePiece(picture, pieces[index], index + 1 == pieces.size(), room.deflater(thread),
                 room.buffer(index), room.capacity());
  };
  const auto serially = [&] {
    for (std::size_t index = 0; index < pieces.size(); ++index) {
      deflateOne(index, 0);
      written(pieces[index]);
    }
  };
  if (helperCount == 0) return serially();
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable done;
  std::condition_variable free;
  std::vector<char> finished(pieces.size(), 0);
  std::size_t writtenCount = 0;
  bool stopping = false;
  const auto work = [&](std::size_t thread) {
    for (std::size_t index = next++; index < pieces.size(); index = next++) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        free.wait(lock, [&] { return stopping || index < writtenCount + window; });
        if (stopping) return;
      }
      deflateOne(index, thread);
      const std::lock_guard<std::mutex> lock(mutex);
      finished[index] = 1;
      done.notify_all();
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned i = 0; i < helperCount; ++i) helpers.emplace_back(work, std::size_t{i});
  } catch (const std::exception&) {
    // Fewer threads than asked for only makes it slower.
  }
  if (helpers.empty()) return serially();
  // The calling thread writes finished pieces in order and deflates no piece itself, so that
  // the file's writing overlaps the deflating.
  std::exception_ptr failure;
  try {
    for (std::size_t index = 0; index < pieces.size(); ++index) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return finished[index] != 0; });
      }
      written(pieces[index]);
      const std::lock_guard<std::mutex> lock(mutex);
      writtenCount = index + 1;
      free.notify_all();
    }
  } catch (...) {
    failure = std::current_exception();
    next = pieces.size();
    const std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    free.notify_all();
  }
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void writePngStream(const PngPicture& picture, unsigned threads, const PngWriteTarget& target) {
  // The pieces do not depend on the number of threads, so that the file does not either.
  const std::size_t filteredRow = picture.rowBytes + 1;
  const std::size_t rowsPerPiece = std::max<std::size_t>(1, kPieceBytes / filteredRow);
  std::vector<Piece> pieces;
  for (std::size_t row = 0; row < picture.height; row += rowsPerPiece) {
    Piece piece;
    piece.firstRow = row;
    piece.endRow = std::min<std::size_t>(picture.height, row + rowsPerPiece);
    pieces.push_back(std::move(piece));
  }

  ChunkWriter out(target);
  target.write(kSignature, sizeof kSignature);
  unsigned char header[13];
  putBigEndian32(header, static_cast<std::uint32_t>(picture.width));
  putBigEndian32(header + 4, static_cast<std::uint32_t>(picture.height));
  header[8] = static_cast<unsigned char>(picture.bitsPerSample);
  header[9] = picture.channels == 1 ? 0 : picture.channels == 3 ? 2 : 6;
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering, one filter type per row
  header[12] = 0;  // not interlaced
  out.chunk("IHDR", header, sizeof header);
  // The zlib header: deflate with a 32 KB window, the fastest level, no preset dictionary.
  const unsigned char zlibHeader[2] = {0x78, 0x01};
  out.chunk("IDAT", zlibHeader, sizeof zlibHeader);
  uLong adler = 1;  // Adler-32 of no bytes
  deflatePieces(picture, pieces, rowsPerPiece * filteredRow, threads, [&](const Piece& piece) {
    if (piece.failure != nullptr) target.fail(piece.failure);
    out.chunkWithCrc("IDAT", piece.deflated, piece.deflatedSize, piece.crc);
    adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.filteredBytes));
  });
  unsigned char trailer[4];
  putBigEndian32(trailer, static_cast<std::uint32_t>(adler));
  out.chunk("IDAT", trailer, sizeof trailer);
  out.chunk("IEND", nullptr, 0);
}

}  // namespace trel::raster
