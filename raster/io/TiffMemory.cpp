// libtiff's client procedures over memory.
#include "raster/io/TiffMemory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "raster/io/PixelBuffer.h"

namespace trel::raster {

namespace {

// Frees the options on each way out of open(), including when the file does not open.
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Returning 0 tells libtiff that the file cannot be mapped, so its reads go through read(), where
// m_bytesRead is counted.
int noMapping(thandle_t, void**, toff_t*) {
  return 0;
}

void noUnmapping(thandle_t, void*, toff_t) {}

}  // namespace

// The bytes are not copied and must outlive this object. The "m" in the mode turns off libtiff's
// memory mapping.
TiffMemory::TiffMemory(const std::string& name, const unsigned char* data, std::size_t size)
    : m_reading(true), m_data(data), m_size(size) {
  open(name, "rm");
}

TiffMemory::TiffMemory(const std::string& name) : m_reading(false) {
  open(name, "wm");
}

TiffMemory::TiffMemory(const std::string& name, std::FILE* file)
    : m_reading(false), m_file(file) {
  open(name, "wm");
}

TiffMemory::~TiffMemory() {
  // After close() the pointer is null and nothing happens here. Otherwise closing can still call
  // the procedures below, which works because the members outlive the destructor's body.
  if (m_tiff != nullptr) TIFFClose(m_tiff);
}

void TiffMemory::open(const std::string& name, const char* mode) {
  // Set before the file is opened, because libtiff can report errors during the open and
  // keepFirstError() compares the module with this name.
  m_name = name;
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, this);
  // A damaged file cannot make libtiff take more than a picture may need in one block.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxPictureBytes));
  // libtiff keeps `this` as the handle for its later calls, so the object must stay at one
  // address.
  m_tiff = TIFFClientOpenExt(name.c_str(), mode, this, read, write, seek, closeHandle, sizeOf,
                             noMapping, noUnmapping, options.get());
}

std::string TiffMemory::error(const char* fallback) const {
  return m_error.empty() ? fallback : m_error;
}

bool TiffMemory::close() {
  // Closing writes what is pending and can itself fail, so m_error is looked at only afterwards. A
  // second call closes nothing and gives the same answer.
  if (m_tiff != nullptr) TIFFClose(m_tiff);
  m_tiff = nullptr;
  return m_error.empty();
}

tmsize_t TiffMemory::read(thandle_t handle, void* buffer, tmsize_t count) {
  auto* self = static_cast<TiffMemory*>(handle);
  // An offset at or past the end reads as end of file. This also keeps the subtraction below from
  // wrapping.
  if (count <= 0 || self->m_offset >= self->size()) return 0;
  if (self->m_file != nullptr) {
    // libtiff reads back the directories it wrote, to link the next page's.
    if (fseeko(self->m_file, static_cast<off_t>(self->m_offset), SEEK_SET) != 0) return -1;
    const std::size_t length = std::fread(buffer, 1, static_cast<std::size_t>(count), self->m_file);
    self->m_offset += length;
    self->m_bytesRead += length;
    return static_cast<tmsize_t>(length);
  }
  // A read across the end is cut short: with 100 bytes, offset 90 and count 20, 10 bytes are
  // copied and 10 is returned.
  const std::uint64_t available = self->size() - self->m_offset;
  const auto length = static_cast<std::size_t>(
      std::min<std::uint64_t>(available, static_cast<std::uint64_t>(count)));
  std::memcpy(buffer, self->data() + self->m_offset, length);
  self->m_offset += length;
  self->m_bytesRead += length;
  return static_cast<tmsize_t>(length);
}

tmsize_t TiffMemory::write(thandle_t handle, void* buffer, tmsize_t count) {
  auto* self = static_cast<TiffMemory*>(handle);
  if (self->m_reading || count < 0) return -1;
  const std::uint64_t end = self->m_offset + static_cast<std::uint64_t>(count);
  // Checked before anything is written or grown, so a refused write leaves the buffer, the file
  // and the offset as they were.
  if (end > kMaxPictureBytes * 2) return -1;
  if (self->m_file != nullptr) {
    // libtiff seeks back to mend offsets it wrote before; the file follows every seek.
    if (fseeko(self->m_file, static_cast<off_t>(self->m_offset), SEEK_SET) != 0) return -1;
    if (std::fwrite(buffer, 1, static_cast<std::size_t>(count), self->m_file) !=
        static_cast<std::size_t>(count)) {
      return -1;
    }
    self->m_offset = end;
    // Rewriting earlier bytes must not shrink the size: with 100 bytes written, 4 bytes at offset
    // 4 end at 8 and the size stays 100.
    self->m_fileSize = std::max(self->m_fileSize, end);
    return count;
  }
  // Grows only when the write passes the end; a gap left by a seek beyond it is filled with zeros.
  if (end > self->m_written.size()) self->m_written.resize(static_cast<std::size_t>(end));
  std::memcpy(self->m_written.data() + self->m_offset, buffer, static_cast<std::size_t>(count));
  self->m_offset = end;
  return count;
}

toff_t TiffMemory::seek(thandle_t handle, toff_t offset, int whence) {
  auto* self = static_cast<TiffMemory*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = self->m_offset;
  // SEEK_SET leaves the base at 0. With 100 bytes, SEEK_END and -8 arrive as 2^64 - 8, and the sum
  // wraps to 92.
  if (whence == SEEK_END) base = self->size();
  // Offsets arrive unsigned; a negative relative one wraps, and so does the sum.
  self->m_offset = base + offset;
  return self->m_offset;
}

// The bytes and the FILE belong to the caller, and m_written must stay readable after close().
int TiffMemory::closeHandle(thandle_t) {
  return 0;
}

toff_t TiffMemory::sizeOf(thandle_t handle) {
  return static_cast<TiffMemory*>(handle)->size();
}

int TiffMemory::onError(TIFF*, void* self, const char* module, const char* format,
                        va_list arguments) {
  static_cast<TiffMemory*>(self)->keepFirstError(module, format, arguments);
  // A result of 1 marks the message as handled, so libtiff does not pass it on to its process-wide
  // handler.
  return 1;
}

int TiffMemory::onWarning(TIFF*, void* self, const char* module, const char* format,
                          va_list arguments) {
  auto* memory = static_cast<TiffMemory*>(self);
  if (memory->m_decoding) memory->keepFirstError(module, format, arguments);
  return 1;
}

void TiffMemory::keepFirstError(const char* module, const char* format, va_list arguments) {
  // Later messages are dropped, so the error kept is the one nearest the cause, and hasError()
  // stays true for the object's whole life.
  if (!m_error.empty()) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  // Some messages end in a reason that is empty ("ZLib error: ").
  std::string reason = text;
  while (!reason.empty() && (reason.back() == ' ' || reason.back() == ':')) reason.pop_back();
  // The module is the file's own name for some messages; the error already names the file.
  const bool named = module != nullptr && *module != '\0' && m_name != module;
  // For a file named "a.tif", module "a.tif" gives the reason alone, while module "LZWDecode"
  // gives "LZWDecode: " and the reason.
  m_error = named ? std::string(module) + ": " + reason : reason;
}

}  // namespace trel::raster
