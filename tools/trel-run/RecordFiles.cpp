// Reading and writing the images of data records.
#include "tools/trel-run/RecordFiles.h"

#include <filesystem>
#include <set>
#include <vector>

#include "containers/BaseString.h"
#include "examples/raster/RasterImage.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/properties/iProperty.h"

namespace trel::tools {

namespace {

// Cuts at each '+': for "a.png+b.png" the first find stops at 5, the next start is 6, and the rest
// is taken with npos as its length. Names are not checked here: "a.png+" gives a second, empty
// name and an empty record gives a single empty one, which readImageNode then refuses.
std::vector<std::string> filesOf(const std::string& record) {
  std::vector<std::string> files;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = record.find('+', start);
    files.push_back(record.substr(start, plus == std::string::npos ? plus : plus - start));
    if (plus == std::string::npos) return files;
    start = plus + 1;
  }
}

// A tag without text counts as no tag, and a node without a name gives "image", so an unnamed
// image still gets a usable file name.
std::string tagOf(const iNode& node) {
  if (node.hasProperties()) {
    if (const iProperty* tag = node.getProperties()->findProperty(u"ImageTag"_w)) {
      BaseString<unsigned short> text;
      tag->getPropertyValue().getString(text);
      if (!text.isEmpty()) return toUtf8(text.c_str());
    }
  }
  const unsigned short* name = node.getName();
  return name != nullptr && name[0] != 0 ? toUtf8(name) : "image";
}

std::string fileNameOf(std::string text) {
  for (char& c : text) {
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter are negative
    // there and would pass as control characters.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return text;
}

// A node comes before its children, and an image's own children are searched too. The pointers own
// nothing, so the tree must outlive the list.
void collectImages(const iNode& node, std::vector<const example::RasterImage*>& images) {
  if (const auto* image = node.as<example::RasterImage>()) images.push_back(image);
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    collectImages(*node.getChildAt(index), images);
  }
}

const char* extensionFor(example::ImageFormat format, const example::RasterImage& image) {
  switch (format) {
    case example::ImageFormat::Png:
      return ".png";
    case example::ImageFormat::Tiff:
      return ".tif";
    case example::ImageFormat::Jpeg:
      return ".jpg";
    case example::ImageFormat::Pnm:
      return image.getPixelType() == PIXEL_TYPE_COLOR ? ".ppm" : ".pgm";
  }
  return ".png";
}

}  // namespace

Ptr<iNode> readImageNode(const std::string& path) {
  if (path.empty()) throw Exception("An image file name is missing");
  const Ptr<example::RasterImage> image(example::RasterImage::newInstance());
  image->readFile(path);
  const std::vector<unsigned short> name = fromUtf8(std::filesystem::path(path).stem().string());
  image->setName(name.data());
  image->getProperties()->setProperty(u"ImageTag"_w, name.data(), false);
  return Ptr<iNode>(image.get());
}

Ptr<iNode> buildRecordRoot(const std::string& record, bool rootImage) {
  // The record is not split here, so a '+' stays part of the one file name.
  if (rootImage) return readImageNode(record);
  Ptr<iNode> root;
  util::tree::NewNode(root, nullptr);
  root->setName(u"Record"_w);
  for (const std::string& file : filesOf(record)) root->appendChild(readImageNode(file).get());
  return root;
}

void writeRecordImages(const iNode& root, const std::string& directory, int index,
                       example::ImageFormat format) {
  std::vector<const example::RasterImage*> images;
  collectImages(root, images);
  std::set<std::string> used;
  for (const example::RasterImage* image : images) {
    const std::string base = std::to_string(index) + "-" + fileNameOf(tagOf(*image));
    std::string name = base;
    // insert says whether the name was still free. For record 3 with the tags "a", "a-2" and "a",
    // the names are 3-a and 3-a-2, and the third image finds both taken and becomes 3-a-3. The set
    // lasts for one call; the index in front keeps records apart.
    for (int repeat = 2; !used.insert(name).second; ++repeat) {
      name = base + "-" + std::to_string(repeat);
    }
    const std::string file = name + extensionFor(format, *image);
    image->writeFile((std::filesystem::path(directory) / file).string(), format);
  }
}

}  // namespace trel::tools
