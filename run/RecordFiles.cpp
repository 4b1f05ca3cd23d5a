// Reading and writing the images of data records.
#include "run/RecordFiles.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "containers/BaseString.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/properties/iProperty.h"
#include "raster/RasterImage.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/ImageFormats.h"
#include "run/ByteText.h"
#include "run/OutFileNames.h"
#include "run/PendingFile.h"

namespace trel::run {

namespace {

// Takes the first text that is not empty: the "ImageTag" property, then the node's name, then the
// word "image", so an output's name has a tag part in every case.
std::string tagOf(const iNode& node) {
  if (node.hasProperties()) {
    if (const iProperty* tag = node.getProperties()->findProperty(u"ImageTag"_w)) {
      BaseString<unsigned short> text;
      tag->getPropertyValue().getString(text);
      if (!text.isEmpty()) return bytesOfUnits(text.c_str());
    }
  }
  const unsigned short* name = node.getName();
  return name != nullptr && name[0] != 0 ? bytesOfUnits(name) : "image";
}

std::string fileNameOf(std::string text) {
  for (char& c : text) {
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
    // count as below 0x20 and become "_". "a/b" becomes "a_b".
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return text;
}

// Adds a node before its children, which gives document order, and goes on below an image too. The
// pointers are borrowed, so the tree must outlive the list.
void collectImages(const iNode& node, std::vector<const trel::raster::RasterImage*>& images) {
  if (const auto* image = node.as<trel::raster::RasterImage>()) images.push_back(image);
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    collectImages(*node.getChildAt(index), images);
  }
}

void writeWithoutFollowingLinks(const trel::raster::RasterImage& image, const std::string& path,
                                trel::raster::ImageFormat format,
                                const trel::raster::ImageWriteOptions& options) {
  // The image goes to the pending path and gets its final name at commit, which is not reached
  // when writeFile raises.
  PendingFile file(path);
  try {
    image.writeFile(file.writePath(), format, options);
  } catch (const Exception& e) {
    // The writer was given the pending path, so its message is passed through namingTarget. It
    // goes in as an argument of "%s" because a file name in it may hold a "%".
    throw Exception("%s", file.namingTarget(e.what()).c_str());
  }
  file.commit();
}

/// The choices of the formats that hold the image when `chosen` does not: "tiff", "png or tiff";
/// empty when the chosen one holds it, so that another format would not help.
std::string formatsThatFit(const trel::raster::RasterImage& image,
                           trel::raster::ImageFormat chosen) {
  try {
    if (image.fitsFormat(chosen)) return {};
    std::vector<std::string> choices;
    for (const trel::raster::ImageFormatFacts& facts : trel::raster::kImageFormats) {
      if (facts.builtIn && image.fitsFormat(facts.format)) choices.emplace_back(facts.choice);
    }
    // Stays within the try: when a check raises, the empty result makes writeInFormat raise the
    // write error itself, not the one met while looking for advice.
    return trel::raster::wordList(choices, "or");
  } catch (const std::exception&) {
    return {};
  }
}

/// Writes the image; a format that cannot hold it names, in the error, the --out-format that
/// can.
void writeInFormat(const trel::raster::RasterImage& image, const std::string& path,
                   trel::raster::ImageFormat format,
                   const trel::raster::ImageWriteOptions& options) {
  try {
    writeWithoutFollowingLinks(image, path, format, options);
  } catch (const Exception& e) {
    const std::string instead = formatsThatFit(image, format);
    // No format to suggest, because the chosen one holds the image and the failure has another
    // reason, or because none was found. The first exception goes on unchanged.
    if (instead.empty()) throw;
    throw Exception("%s; give --out-format %s", e.what(), instead.c_str());
  }
}

}  // namespace

Ptr<iNode> readImageNode(const std::string& path) {
  if (path.empty()) throw Exception("An image file name is missing");
  const Ptr<trel::raster::RasterImage> image(trel::raster::RasterImage::newInstance());
  image->readFile(path);
  // stem drops the folder and the last extension: "in/page.v2.png" gives "page.v2".
  const std::vector<unsigned short> name =
      unitsOfBytes(std::filesystem::path(path).stem().string());
  image->setName(name.data());
  // tagOf reads this property first, so an input that is written out again carries the base name
  // of its file.
  image->getProperties()->setProperty(u"ImageTag"_w, name.data(), false);
  return Ptr<iNode>(image.get());
}

Ptr<iNode> buildRecordRoot(const std::vector<std::string>& files, bool rootImage) {
  // With `rootImage` the files after the first are not read, and an empty list makes at() raise
  // std::out_of_range.
  if (rootImage) return readImageNode(files.at(0));
  Ptr<iNode> root;
  util::tree::NewNode(root, nullptr);
  root->setName(u"Record"_w);
  for (const std::string& file : files) root->appendChild(readImageNode(file).get());
  return root;
}

std::string stageOutFolder(const std::string& directory, const StageSpec& stage,
                           std::size_t index) {
  // `index` counts from 0 and the folder from 1: stage 0 named "a/b" gets "1-a_b", and without a
  // name "1". The number keeps two stages of the same name apart.
  const std::string folder =
      std::to_string(index + 1) + (stage.name.empty() ? "" : "-" + fileNameOf(stage.name));
  return (std::filesystem::path(directory) / folder).string();
}

void writeRecordImages(const iNode& root, const RecordSpec& record, const OutWriting& out,
                       const std::vector<const iNode*>& skipped,
                       std::vector<std::string>& written) {
  std::vector<const trel::raster::RasterImage*> images;
  collectImages(root, images);
  // Made anew for each call, so repeated names are counted within one record and one folder. The
  // record's index in front keeps different records apart.
  OutFileNames names;
  // A template's folder and stem come from the record's first file, whichever image is written;
  // both are empty for a record without files.
  const std::filesystem::path first(record.files.empty() ? "" : record.files.front());
  for (const trel::raster::RasterImage* image : images) {
    // Compared by address: an input that a component changed in place is still skipped, while a
    // new image with the same tag is written.
    if (std::find(skipped.begin(), skipped.end(), image) != skipped.end()) continue;
    // The pixel type is needed because one format may have two extensions, pgm for grey and ppm
    // for colour. The text starts with a dot, which substr(1) takes off for the template.
    const std::string extension = trel::raster::extensionFor(
        trel::raster::imageFormatFacts(out.format), image->getPixelType() == PIXEL_TYPE_COLOR);
    const std::string tag = fileNameOf(tagOf(*image));
    std::string name;
    if (out.nameTemplate != nullptr) {
      name = out.nameTemplate->expand({record.index, record.line, first.parent_path().string(),
                                       first.stem().string(), tag, extension.substr(1)});
    } else {
      name = names.take(std::to_string(record.index) + "-" + tag) + extension;
    }
    const std::string path = (std::filesystem::path(out.directory) / name).string();
    if (out.nameTemplate != nullptr) {
      // Claimed before a folder or file is made, so that a path already taken raises with nothing
      // touched. `taken` must be set whenever `nameTemplate` is.
      out.taken->claim(path);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    }
    writeInFormat(*image, path, out.format, out.options);
    // Added after the write has returned, so the image that fails is not listed while those before
    // it are.
    written.push_back(path);
  }
}

}  // namespace trel::run
