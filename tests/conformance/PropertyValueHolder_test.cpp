// A plug-in component that keeps a counted reference to a property's value, as the host's
// counting rules allow: the value it holds is never rebuilt or destroyed under it, whatever
// happens to the property or its collection meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <trel/component/AbstractImagingComponent.h>
#include <trel/containers/Ptr.h>
#include <trel/host/properties/Value.h>
#include <trel/operator/OperationInfo.h>

#include "tests/conformance/PluginImages.h"
#include "tests/support/HostHooks.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::Ptr;
using trel::Value;

/// Remembers the value an image's "Width" had when it was last seen.
class RememberingComponent : public AbstractImagingComponent {
 public:
  OperationInfo getOperationInfo() override {
    return OperationInfo(WideString(u"Remember"_w), WideString(u"Plugin"_w), WideString(u"1.0"_w));
  }

  void remember(const trel::iNode& image) {
    const trel::iProperty* width = image.getProperties()->getProperty(u"Width"_w);
    m_width = const_cast<Value*>(&width->getPropertyValue());
  }
  std::string rememberedText() const {
    trel::BaseString<unsigned short> text;
    m_width->getString(text);
    return trel::test::utf8(text);
  }
  void forget() { m_width = nullptr; }

 private:
  Ptr<Value> m_width;
};

/// A value class of the plug-in's own, which has no in-place copy: properties keep it in a block
/// of its own.
class PluginValue : public Value {
 public:
  explicit PluginValue(std::string text) : m_text(std::move(text)) {}
  void getString(trel::BaseString<unsigned short>& text) const override {
    text.assign(trel::test::wide(m_text));
  }
  Value* copyValue() const override { return new PluginValue(*this); }

 private:
  std::string m_text;
};

/// The ways a property's value is first set, each with the text it then reads.
struct FirstValue {
  const char* name;
  std::function<void(trel::iPropertyCollection&)> set;
  const char* text;
};

const FirstValue kFirstValues[] = {
    {"text", [](auto& p) { p.setProperty(u"Width"_w, u"640"_w, false); }, "640"},
    {"long text",
     [](auto& p) { p.setProperty(u"Width"_w, u"six hundred and forty pixels wide"_w, false); },
     "six hundred and forty pixels wide"},
    {"text value", [](auto& p) { p.setProperty(u"Width"_w, trel::StringValue(u"640"_w), false); },
     "640"},
    {"double", [](auto& p) { p.setProperty(u"Width"_w, trel::DoubleValue(640.5), false); },
     "640.5"},
    {"integer", [](auto& p) { p.setProperty(u"Width"_w, trel::IntegerValue(640), false); }, "640"},
    {"boolean", [](auto& p) { p.setProperty(u"Width"_w, trel::BooleanValue(true), false); },
     "true"},
    {"null", [](auto& p) { p.setProperty(u"Width"_w, trel::NullValue(), false); }, ""},
    {"a plug-in's value",
     [](auto& p) { p.setProperty(u"Width"_w, PluginValue("six forty"), false); }, "six forty"},
};

/// What happens to the property while the component holds its value.
struct Change {
  const char* name;
  std::function<void(Ptr<plugin::PayloadImage>&)> apply;
};

const Change kChanges[] = {
    {"set to a short text",
     [](auto& image) { image->getProperties()->setProperty(u"Width"_w, u"17"_w, false); }},
    {"set to a double",
     [](auto& image) {
       image->getProperties()->setProperty(u"Width"_w, trel::DoubleValue(17), false);
     }},
    {"set to the null value",
     [](auto& image) {
       image->getProperties()->setProperty(u"Width"_w, trel::NullValue(), false);
     }},
    {"removed", [](auto& image) { image->getProperties()->removeProperty(u"Width"_w); }},
    {"all removed", [](auto& image) { image->getProperties()->removeAllProperties(); }},
    {"collection deleted", [](auto& image) { image->DeletePropCollection(); }},
    {"image destroyed", [](auto& image) { image = nullptr; }},
};

TEST(PropertyValueHolder, KeepsTheValueItHoldsWhateverHappensToTheProperty) {
  for (const FirstValue& first : kFirstValues) {
    for (const Change& change : kChanges) {
      SCOPED_TRACE(std::string(first.name) + ", then " + change.name);
      auto image = plugin::makeImage<plugin::PayloadImage>(u"image"_w);
      first.set(*image->getProperties());
      RememberingComponent component;
      component.remember(*image);
      change.apply(image);
      EXPECT_EQ(component.rememberedText(), first.text);
      // The property takes values as usual afterwards, and the held one stays as it was.
      if (image && image->FindPropCollection() != nullptr) {
        image->getProperties()->setProperty(u"Width"_w, u"18"_w, false);
        EXPECT_EQ(component.rememberedText(), first.text);
      }
      component.forget();
      if (image && image->getProperties()->hasProperty(u"Width"_w)) {
        trel::BaseString<unsigned short> text;
        image->getProperties()->getProperty(u"Width"_w)->getPropertyValue().getString(text);
        EXPECT_EQ(trel::test::utf8(text), "18");
      }
    }
  }
}

std::string widthText(const trel::iPropertyCollection& properties) {
  trel::BaseString<unsigned short> text;
  properties.getProperty(u"Width"_w)->getPropertyValue().getString(text);
  return trel::test::utf8(text);
}

TEST(PropertyValueHolder, EachHolderKeepsItsOwnValueAndTheRoomIsReusedOnceAllAreGone) {
  auto image = plugin::makeImage<plugin::PayloadImage>(u"image"_w);
  trel::iPropertyCollection& properties = *image->getProperties();
  const unsigned short* texts[] = {u"640"_w, u"17"_w, u"18"_w, u"19"_w};
  properties.setProperty(u"Width"_w, texts[0], false);
  RememberingComponent holders[3];
  for (int i = 0; i < 3; ++i) {
    holders[i].remember(*image);
    properties.setProperty(u"Width"_w, texts[i + 1], false);
  }
  EXPECT_EQ(holders[0].rememberedText(), "640");
  EXPECT_EQ(holders[1].rememberedText(), "17");
  EXPECT_EQ(holders[2].rememberedText(), "18");
  EXPECT_EQ(widthText(properties), "19");
  for (RememberingComponent& holder : holders) holder.forget();

  // With no holder left, a short text takes the room in the property's own block again.
  const std::uint64_t before = trel::AllocationHooks::allocationCount();
  properties.setProperty(u"Width"_w, u"20"_w, false);
  properties.setProperty(u"Width"_w, trel::IntegerValue(21), false);
  EXPECT_EQ(trel::AllocationHooks::allocationCount(), before);
  EXPECT_EQ(widthText(properties), "21");
}

}  // namespace
