// Host node trees as JSON and as text.
#include "run/TreeJson.h"

#include "containers/BaseString.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"
#include "image/AbstractImage.h"
#include "image/PixelTypes.h"
#include "run/ByteText.h"
#include "run/HeaderJson.h"

namespace trel::run {

namespace {

/// Calls `visit(name, value)` for every property of the node, in order; the name as bytes (see
/// bytesOfUnits).
template <class Visit>
void forEachProperty(const iNode& node, Visit&& visit) {
  // Walks a node tree recursively and renders it in two forms: nodeJson() builds an object per
  // node, nodeText() indented lines. Both take an image's header from headerOf() and their
  // properties from forEachProperty(), which hands names on as bytes so that text that is not
  // UTF-8 can still be shown. The value helpers try a number, then a text, then null in the same
  // order, so the two forms agree on what kind a value is.
  if (!node.hasProperties()) return;
  const iPropertyCollection* properties = node.getProperties();
  for (unsigned int index = 0; index < properties->getNumberOfProperties(); ++index) {
    const iProperty* property = properties->getPropertyAt(index);
    visit(bytesOfUnits(property->getPropertyName()), property->getPropertyValue());
  }
}

/// The value's text as bytes (see bytesOfUnits), false for a value without one.
bool textOf(const Value& value, std::string& text) {
  BaseString<unsigned short> units;
  // On false the caller's text is left as it was.
  if (!value.getStringIfAvailable(units)) return false;
  text = bytesOfUnits(units.c_str());
  return true;
}

Json valueJson(const Value& value) {
  std::string text;
  // Tested before the text, so a double becomes a JSON number even if it also offers a text.
  if (const DoubleValue* number = value.as<DoubleValue>()) return jsonNumber(number->getDouble());
  if (textOf(value, text)) return escapedBytes(text);
  return nullptr;
}

std::string valueText(const Value& value) {
  std::string text;
  if (const DoubleValue* number = value.as<DoubleValue>()) return formatNumber(number->getDouble());
  return textOf(value, text) ? quotedText(text) : "null";
}

std::string headerSummary(const AbstractImage& image) {
  // headerOf() needs somewhere to put a byte count, which the summary leaves out.
  unsigned int bytes = 0;
  const Ptr<HeaderImage> header = headerOf(image, bytes);
  std::string sizes;
  // Sizes 512 and 256 become "512x256"; the separator goes in only once something is there.
  for (int size : header->getSizes()) {
    if (!sizes.empty()) sizes += 'x';
    sizes += std::to_string(size);
  }
  return " image " + (sizes.empty() ? std::string("without sizes") : sizes) + ", pixel type " +
         std::to_string(header->getPixelType()) + " (" +
         imaging::pixelTypeFacts(header->getPixelType()).name + ")";
}

}  // namespace

Json nodeJson(const iNode& node) {
  Json json{{"name", jsonText(node.getName())}, {"class", node.getClassTag().getText()}};
  // A name or text from a file name may not be UTF-8: its readable form could then be another
  // text's too, so its bytes go beside it.
  if (node.getName() != nullptr) {
    const std::string name = bytesOfUnits(node.getName());
    if (!isUtf8(name)) json["nameBytes"] = hexBytes(name);
  }
  if (const AbstractImage* image = node.as<AbstractImage>()) {
    unsigned int bytes = 0;
    const Ptr<HeaderImage> header = headerOf(*image, bytes);
    json["image"] = headerJson(*header, bytes);
  }
  Json properties = Json::object();
  Json textBytes = Json::object();
  forEachProperty(node, [&](const std::string& name, const Value& value) {
    properties[escapedBytes(name)] = valueJson(value);
    std::string text;
    // Only texts that are not UTF-8 get an entry, under the same escaped key as in the properties,
    // so a reader can pair the two.
    if (textOf(value, text) && !isUtf8(text)) textBytes[escapedBytes(name)] = hexBytes(text);
  });
  json["properties"] = std::move(properties);
  // Left out when empty: a node whose texts are all UTF-8 has no such key.
  if (!textBytes.empty()) json["textBytes"] = std::move(textBytes);
  Json children = Json::array();
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    children.push_back(nodeJson(*node.getChildAt(index)));
  }
  json["children"] = std::move(children);
  return json;
}

std::string nodeText(const iNode& node, int indent) {
  // The indent must not be negative, as the cast would turn it into a huge length.
  const std::string margin(static_cast<std::size_t>(indent), ' ');
  const unsigned short* name = node.getName();
  std::string text = margin + (name != nullptr ? displayName(bytesOfUnits(name)) : "(no name)") +
                     " [" + node.getClassTag().getText() + "]";
  if (const AbstractImage* image = node.as<AbstractImage>()) text += headerSummary(*image);
  text += '\n';
  forEachProperty(node, [&](const std::string& propertyName, const Value& value) {
    // Properties sit two blanks deeper than their node, level with the first line of its children.
    text += margin + "  " + displayName(propertyName) + " = " + valueText(value) + '\n';
  });
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    text += nodeText(*node.getChildAt(index), indent + 2);
  }
  return text;
}

}  // namespace trel::run
