// Format choice for image files, from the table of formats.
#include "raster/io/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "raster/io/FileBytes.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/ImageFormats.h"

namespace trel::raster {

namespace {

// Gives the last extension with its dot, so "scan.PNG" becomes ".png" and "a.tar.gz" becomes
// ".gz". The lambda takes unsigned char because std::tolower is undefined for negative values,
// which a plain char may hold.
std::string lowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

/// The format and extension entry a (lower-case) extension names, or nulls.
std::pair<const ImageFormatFacts*, const ImageExtension*> entryOf(const std::string& extension) {
  for (const ImageFormatFacts& facts : kImageFormats) {
    for (const ImageExtension& entry : facts.extensions) {
      if (entry.text != nullptr && extension == entry.text) return {&facts, &entry};
    }
  }
  return {nullptr, nullptr};
}

// Collects the extensions from the same table that entryOf searches, so the message lists exactly
// those that would be accepted.
[[noreturn]] void throwUnknownExtension(const std::string& path) {
  std::vector<std::string> extensions;
  for (const ImageFormatFacts& facts : kImageFormats) {
    for (const ImageExtension& entry : facts.extensions) {
      if (entry.text != nullptr) extensions.emplace_back(entry.text);
    }
  }
  throwWriteError(path, "unknown image file extension; use " + wordList(extensions, "or"));
}

/// A picture that an extension's files cannot hold is refused, with the extensions that would.
void requireKind(const std::string& path, const ImageFormatFacts& facts,
                 const ImageExtension& entry, const PixelBuffer& picture) {
  // Any channel count other than 1 is treated as colour, alpha or not.
  const bool colour = picture.channels != 1;
  if (holdsKind(entry, colour)) return;
  std::vector<std::string> instead{extensionFor(facts, colour)};
  const char* usual = extensionFor(kImageFormats[0], colour);
  // Adds the extension of the table's first format as a second suggestion, unless the chosen
  // format already suggests the same one. The comparison is by text, since front() is a
  // std::string.
  if (instead.front() != usual) instead.emplace_back(usual);
  throwWriteError(path, std::string("a ") + entry.text + " file holds " +
                            (colour ? "grey" : "colour") + " pictures; use " +
                            wordList(instead, "or") + " for " + (colour ? "colour" : "grey"));
}

/// Formats that hold no stack refuse one before anything is written.
void requireOnePage(const std::string& path, const PixelBuffer& picture,
                    const ImageFormatFacts& facts) {
  // The refusal names the formats whose table entry says they hold stacks, so the message follows
  // the table.
  if (picture.depth == 1 || facts.holdsStacks) return;
  std::vector<std::string> stackFormats;
  for (const ImageFormatFacts& other : kImageFormats) {
    if (other.holdsStacks) stackFormats.emplace_back(other.name);
  }
  throwWriteError(path, "a stack of " + std::to_string(picture.depth) +
                            " pages cannot be written as " + facts.name + "; write it as " +
                            wordList(stackFormats, "or"));
}

}  // namespace

// Recognises the format by the file's first bytes and ignores its extension, so a PNG file named
// "a.jpg" is still read as PNG. The formats are tried in table order and the first matching
// signature decides.
PixelBuffer readImageFile(const std::string& path) {
  const InputFile file(path);
  // Enough for every signature, and for the header of a PGM/PPM file with a few comments.
  constexpr std::size_t kHeadBytes = 4096;
  // A shorter file gives a shorter head, so a signature check must respect the head's size.
  const HostBytes head = file.head(kHeadBytes);
  std::vector<std::string> kinds;
  for (const ImageFormatFacts& facts : kImageFormats) {
    if (facts.hasSignature(head)) {
      // A format with a readFile function gets the open file and the head already read, and can
      // fetch what it needs; for the others the whole file is loaded into memory first.
      return facts.readFile != nullptr ? facts.readFile(file, head) : facts.read(path, file.all());
    }
    // Remembers each format that did not match, for the error raised when none does.
    kinds.push_back(std::string("a ") + facts.name);
  }
  throwReadError(path, "neither " + wordList(kinds, "nor") + " file");
}

ImageFormat formatOfPath(const std::string& path) {
  const ImageFormatFacts* facts = entryOf(lowerExtension(path)).first;
  if (facts == nullptr) throwUnknownExtension(path);
  return facts->format;
}

// Chooses the format from the extension, then hands over to the overload below. The extension's
// own rule on grey or colour is checked here because only this overload looks at the extension.
void writeImageFile(const std::string& path, const PixelBuffer& picture,
                    const ImageWriteOptions& options) {
  const auto [facts, entry] = entryOf(lowerExtension(path));
  // entryOf returns both pointers or neither, so this one test also covers entry, which is
  // dereferenced next.
  if (facts == nullptr) throwUnknownExtension(path);
  requireKind(path, *facts, *entry, picture);
  writeImageFile(path, picture, facts->format, options);
}

// The given format decides alone: the path's extension is neither looked up nor compared with it.
// The page check comes before the format's writer is called, so a refused stack leaves an existing
// file at that path untouched.
void writeImageFile(const std::string& path, const PixelBuffer& picture, ImageFormat format,
                    const ImageWriteOptions& options) {
  const ImageFormatFacts& facts = imageFormatFacts(format);
  requireOnePage(path, picture, facts);
  facts.write(path, picture, options);
}

}  // namespace trel::raster
