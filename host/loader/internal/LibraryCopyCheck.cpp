// The loader's guards against a second copy of a loaded library.
#include "host/loader/internal/LibraryCopyCheck.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/classes/Class.h"
#include "host/classes/internal/ClassRegistry.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"

namespace trel::loader {

namespace {

using Header = ElfW(Ehdr);
using Section = ElfW(Shdr);
using Symbol = ElfW(Sym);

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeData = ELFDATA2LSB;
#else
constexpr unsigned char kNativeData = ELFDATA2MSB;
#endif

/// A file read by offset, every read checked against the file's size. Opened without waiting, so
/// that a FIFO put in the library's place between the checks cannot block; it reads as empty.
class ElfFile {
 public:
  explicit ElfFile(const char* path) : m_fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat status {};
    if (m_fd >= 0 && ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode)) {
      m_size = static_cast<std::uint64_t>(status.st_size);
    }
  }
  ElfFile(const ElfFile&) = delete;
  ElfFile& operator=(const ElfFile&) = delete;
  ~ElfFile() {
    if (m_fd >= 0) ::close(m_fd);
  }

  /// Reads `length` bytes at `offset`; false when they do not all lie in the file.
  bool read(std::uint64_t offset, void* into, std::uint64_t length) const {
    if (offset > m_size || length > m_size - offset) return false;
    auto* at = static_cast<char*>(into);
    while (length > 0) {
      const ssize_t got = ::pread(m_fd, at, length, static_cast<off_t>(offset));
      if (got <= 0) return false;
      at += got;
      offset += static_cast<std::uint64_t>(got);
      length -= static_cast<std::uint64_t>(got);
    }
    return true;
  }

  template <class T>
  bool readArray(std::uint64_t offset, std::uint64_t count, std::vector<T>& into) const {
    if (count > m_size / sizeof(T)) return false;
    into.resize(count);
    return read(offset, into.data(), count * sizeof(T));
  }

 private:
  int m_fd;
  std::uint64_t m_size = 0;
};

bool isNativeSharedObject(const Header& header) {
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
         header.e_ident[EI_CLASS] == kNativeClass && header.e_ident[EI_DATA] == kNativeData &&
         header.e_type == ET_DYN && header.e_shentsize == sizeof(Section);
}

/// A data object that the library defines and offers to other libraries.
bool isExportedData(const Symbol& symbol) {
  const unsigned char type = ELF64_ST_TYPE(symbol.st_info);
  return symbol.st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbol.st_info) == STB_GLOBAL &&
         (type == STT_OBJECT || type == STT_TLS) &&
         ELF64_ST_VISIBILITY(symbol.st_other) != STV_HIDDEN;
}

/// The names of the data objects the file exports; none when it is no native shared object.
std::vector<std::string> exportedDataNames(const char* path) {
  const ElfFile file(path);
  Header header{};
  std::vector<Section> sections;
  if (!file.read(0, &header, sizeof header) || !isNativeSharedObject(header) ||
      !file.readArray(header.e_shoff, header.e_shnum, sections)) {
    return {};
  }
  std::vector<std::string> names;
  for (const Section& table : sections) {
    if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size()) continue;
    const Section& strings = sections[table.sh_link];
    std::vector<Symbol> symbols;
    std::vector<char> text;
    if (!file.readArray(table.sh_offset, table.sh_size / sizeof(Symbol), symbols) ||
        !file.readArray(strings.sh_offset, strings.sh_size, text) || text.empty()) {
      continue;
    }
    text.back() = '\0';
    for (const Symbol& symbol : symbols) {
      // Names beginning "__" are the toolchain's own (a sanitizer's markers): the library's own
      // objects name the copy better.
      const char* name = text.data() + std::min<std::size_t>(symbol.st_name, text.size() - 1);
      if (isExportedData(symbol) && std::strncmp(name, "__", 2) != 0 && *name != '\0') {
        names.emplace_back(name);
      }
    }
  }
  return names;
}

std::string readableName(const std::string& symbol) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> plain(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? plain.get() : symbol;
}

bool isLoaded(const char* path) {
  void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

}  // namespace

void refuseSecondDefinitions(const char* path) {
  // A bare name is looked up along the library path, not in this folder: nothing to read here.
  if (std::strchr(path, '/') == nullptr || isLoaded(path)) return;
  for (const std::string& name : exportedDataNames(path)) {
    // The first definition may sit in the program itself, which copies data it refers to.
    if (dlsym(RTLD_DEFAULT, name.c_str()) == nullptr) continue;
    throw Exception(
        u"Library %ls is a second copy of a library already loaded "
        u"(both define %ls); load each library once, from one file"_w,
        fromUtf8(path).data(), fromUtf8(readableName(name).c_str()).data());
  }
}

ClassRegistrationWatch::ClassRegistrationWatch() : m_before(registeredClassObjects()) {}

std::vector<Class*> ClassRegistrationWatch::newRegistrations() const {
  std::vector<Class*> added;
  for (Class* object : registeredClassObjects()) {
    if (std::find(m_before.begin(), m_before.end(), object) == m_before.end()) {
      added.push_back(object);
    }
  }
  return added;
}

const char* ClassRegistrationWatch::firstSharedName(const std::vector<Class*>& added) {
  const std::vector<Class*> all = registeredClassObjects();
  for (Class* object : added) {
    const char* name = object->getTag().getText();
    const auto holders = std::count_if(all.begin(), all.end(), [&](Class* other) {
      return std::strcmp(other->getTag().getText(), name) == 0;
    });
    if (holders > 1) return name;
  }
  return nullptr;
}

}  // namespace trel::loader
