/*
 * Checks that the interface components can be reached by name, as scene data and events do, and
 * not just through C++ calls. withField looks up a type and a field in the registry, creates a
 * component and runs the field's assign on it; reads wraps a typed check so that one table can
 * hold cases for unrelated components. The fixture tests then fire named operations at live
 * objects and inspect a read-only field before and during a press. The defaults test stands apart:
 * it constructs the components directly, without a registry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "interface_fixture.h"

namespace uitest {
namespace {

using nlohmann::json;

// Decode context for fields that need nothing from outside. Object ids resolve to null, and asking
// for an asset throws, so the Image texture row also shows that assigning a texture stores the
// path without loading it through the context.
class NoReferences : public DecodeContext {
 public:
  explicit NoReferences(const Registry& registry) : registry_(registry) {}
  Object* resolveObject(std::string_view) override { return nullptr; }
  const Asset* loadAsset(std::string_view, const AssetTypeInfo&) override {
    throw std::logic_error("no assets here");
  }
  const Registry& registry() const override { return registry_; }

 private:
  // Held by reference, so the registry must outlive the context. withField keeps the context for a
  // single assign call.
  const Registry& registry_;
};

// Writes one field by name, as a scene file would, into a fresh component.
std::unique_ptr<Component> withField(const Registry& registry, std::string_view type, std::string_view field,
                                     const json& value) {
  // An unknown type, an unknown field and a field without an assign function all come back as
  // null, which the caller reports along with the case's name.
  const TypeInfo* info = registry.find(type);
  if (!info) return nullptr;
  const FieldInfo* f = info->findField(field);
  if (!f || !f->assign) return nullptr;
  auto component = info->create();
  NoReferences context(registry);
  // The field functions take an untyped pointer, so they depend on being given the address the
  // registry expects. Here that is the pointer held by the created component's owner.
  f->assign(static_cast<void*>(component.get()), value, context);
  return component;
}

// Hides T behind a common signature. The cast is to a reference, so a component of the wrong type
// throws std::bad_cast and is never read as a T. T has to be written out at the call, because it
// can't be deduced from a lambda.
template <class T>
std::function<bool(const Component&)> reads(std::function<bool(const T&)> check) {
  return [check](const Component& c) { return check(dynamic_cast<const T&>(c)); };
}

TEST(InterfaceTypes, SceneFieldsLandInTheRightPlace) {
  TestRegistry registry;
  struct Case {
    const char* type;
    const char* field;
    // JSON fractions are held as doubles. Narrowed to float, 0.1 equals 0.1f, which is why the
    // checks can compare with == and need no tolerance.
    json value;
    std::function<bool(const Component&)> check;
  };
  // Several rows test a conversion as well as the destination. A fillAmount of 2.5 is clamped to
  // 1, a three-number color gets alpha 1, "#00ff00" becomes {0, 1, 0, 1}, and the integers 3 and 2
  // turn into Image::radial and Text::right. The event list rows cast away const because those
  // getters are not const; this is allowed since the component itself was not created const.
  const Case cases[] = {
      {"Canvas", "referenceResolution", {1280, 720}, reads<Canvas>([](auto& c) {
         return c.referenceResolution() == Vec2(1280, 720);
       })},
      {"Canvas", "sortOrder", 3, reads<Canvas>([](auto& c) { return c.sortOrder() == 3; })},
      {"RectElement", "anchorMin", {0.1, 0.2}, reads<RectElement>([](auto& e) {
         return e.anchorMin() == Vec2(0.1f, 0.2f);
       })},
      {"RectElement", "anchorMax", {0.9, 1}, reads<RectElement>([](auto& e) {
         return e.anchorMax() == Vec2(0.9f, 1);
       })},
      {"RectElement", "pivot", {0, 1}, reads<RectElement>([](auto& e) { return e.pivot() == Vec2(0, 1); })},
      {"RectElement", "position", {5, -5}, reads<RectElement>([](auto& e) {
         return e.position() == Vec2(5, -5);
       })},
      {"RectElement", "size", {30, 40}, reads<RectElement>([](auto& e) { return e.size() == Vec2(30, 40); })},
      {"Image", "color", {1, 0, 0}, reads<Image>([](auto& i) {
         return i.color() == Color{1, 0, 0, 1};
       })},
      {"Image", "fillAmount", 0.4, reads<Image>([](auto& i) { return i.fillAmount() == 0.4f; })},
      {"Image", "fillAmount", 2.5, reads<Image>([](auto& i) { return i.fillAmount() == 1; })},
      {"Image", "fillMethod", 3, reads<Image>([](auto& i) { return i.fillMethod() == Image::radial; })},
      {"Image", "texture", "ui/gauge.png",
       reads<Image>([](auto& i) { return i.texture() == "ui/gauge.png"; })},
      {"Image", "raycastTarget", false, reads<Image>([](auto& i) { return !i.raycastTarget(); })},
      {"Panel", "color", "#00ff00", reads<Panel>([](auto& p) {
         return p.color() == Color{0, 1, 0, 1};
       })},
      {"Panel", "raycastTarget", false, reads<Panel>([](auto& p) { return !p.raycastTarget(); })},
      {"Text", "text", "Start", reads<Text>([](auto& t) { return t.text() == "Start"; })},
      {"Text", "fontSize", 48, reads<Text>([](auto& t) { return t.fontSize() == 48; })},
      {"Text", "color", {0, 0, 1, 0.5}, reads<Text>([](auto& t) {
         return t.color() == Color{0, 0, 1, 0.5f};
       })},
      {"Text", "alignment", 2, reads<Text>([](auto& t) { return t.alignment() == Text::right; })},
      {"Text", "raycastTarget", true, reads<Text>([](auto& t) { return t.raycastTarget(); })},
      {"Slider", "minValue", -3, reads<Slider>([](auto& s) { return s.minValue() == -3; })},
      {"Slider", "maxValue", 10, reads<Slider>([](auto& s) { return s.maxValue() == 10; })},
      {"Slider", "value", 0.75, reads<Slider>([](auto& s) { return s.value() == 0.75f; })},
      {"Slider", "value", 4, reads<Slider>([](auto& s) { return s.value() == 1; })},  // default range 0..1
      {"Slider", "wholeNumbers", true, reads<Slider>([](auto& s) { return s.wholeNumbers(); })},
      {"Slider", "interactable", false, reads<Slider>([](auto& s) { return !s.interactable(); })},
      {"Slider", "onValueChanged", json::array(),
       reads<Slider>([](auto& s) { return const_cast<Slider&>(s).onValueChanged().empty(); })},
      {"Button", "interactable", false, reads<Button>([](auto& b) { return !b.interactable(); })},
      {"Button", "keys", {"E", "Escape"}, reads<Button>([](auto& b) {
         return b.keys() == std::vector<std::string>{"E", "Escape"};
       })},
      {"Button", "onClick", json::array(),
       reads<Button>([](auto& b) { return const_cast<Button&>(b).onClick().empty(); })},
      {"Button", "onPress", json::array(),
       reads<Button>([](auto& b) { return const_cast<Button&>(b).onPress().empty(); })},
      {"Button", "onRelease", json::array(),
       reads<Button>([](auto& b) { return const_cast<Button&>(b).onRelease().empty(); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << "." << c.field << " = " << c.value.dump());
    auto component = withField(registry, c.type, c.field, c.value);
    // An assertion and not an expectation, because the next line dereferences the component.
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(c.check(*component));
  }
}

// withField assigns a single field on a new component, so the other fields keep their defaults.
// The table leans on this: its Slider value of 4 ends at 1 only because maxValue starts at 1.
TEST(InterfaceTypes, DefaultsOfNewComponents) {
  Canvas canvas;
  EXPECT_EQ(canvas.referenceResolution(), Vec2(1920, 1080));
  Image image;
  EXPECT_TRUE(image.raycastTarget());
  EXPECT_EQ(image.fillAmount(), 1);
  Text text;
  EXPECT_FALSE(text.raycastTarget());
  EXPECT_EQ(text.fontSize(), 36);
  Button button;
  EXPECT_TRUE(button.interactable());
  EXPECT_TRUE(button.keys().empty());
  Slider slider;
  EXPECT_EQ(slider.minValue(), 0);
  EXPECT_EQ(slider.maxValue(), 1);
  EXPECT_TRUE(slider.interactable());
}

TEST(InterfaceTypes, PanelIsAnImageToEvents) {
  TestRegistry registry;
  const TypeInfo* panel = registry.find("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->derivesFrom(*registry.find("Image")));
  // The lookup on Panel's own type info has to find this operation too, so that an event naming
  // Panel can use it.
  EXPECT_NE(panel->findOperation("SetFillAmount"), nullptr);
}

using InterfaceOperations = InterfaceTest;

TEST_F(InterfaceOperations, BoundEventsReachTheControls) {
  Object& gauge = makeImage("Gauge", canvas, {0, 0}, {10, 10});
  Object& label = makeElement("Label", canvas, {0, 0}, {10, 10});
  label.addComponent<Text>();
  Object& volume = makeElement("Volume", canvas, {0, 0}, {10, 10});
  volume.addComponent<Slider>();
  Button& go = makeButton("Go", canvas, {0, 0}, {10, 10});

  // Chooses the argument kind from the static type of the value. Only float and bool are singled
  // out, so a plain 3 or 3.0 would go to the string branch; numbers need the f suffix.
  auto event = [&](Object& target, const char* type, const char* operation, auto value) {
    SceneEvent e{&target, registry.find(type), operation, {}};
    if constexpr (std::is_same_v<decltype(value), float>) {
      e.argument.kind = Argument::Kind::number;
      e.argument.number = value;
    } else if constexpr (std::is_same_v<decltype(value), bool>) {
      e.argument.kind = Argument::Kind::boolean;
      e.argument.boolean = value;
    } else {
      e.argument.kind = Argument::Kind::string;
      e.argument.string = value;
    }
    return e;
  };
  const EventList events{
      event(gauge, "Image", "SetFillAmount", 3.0f),
      event(label, "Text", "SetText", std::string("Ready")),
      event(volume, "Slider", "SetValue", 0.25f),
      event(volume, "Slider", "SetInteractable", false),
      event(go.object(), "Button", "SetInteractable", false),
  };
  // A failure inside fireEvents is reported through this callback, which turns it into a test
  // failure showing the error text.
  fireEvents(events, [](const std::string& error) { ADD_FAILURE() << error; });

  // SetFillAmount was given 3, so the operation clamps just as the scene field does.
  EXPECT_EQ(gauge.find<Image>()->fillAmount(), 1);
  EXPECT_EQ(label.find<Text>()->text(), "Ready");
  EXPECT_EQ(volume.find<Slider>()->value(), 0.25f);
  EXPECT_FALSE(volume.find<Slider>()->interactable());
  EXPECT_FALSE(go.interactable());
}

TEST_F(InterfaceOperations, PressedIsReadOnlyAndShowsTheState) {
  Button& go = makeButton("Go", canvas, {0, 0}, {100, 100});
  const FieldInfo* pressed = registry.find<Button>()->findField("pressed");
  ASSERT_NE(pressed, nullptr);
  EXPECT_TRUE(pressed->readOnly);
  // The Button is converted to Component before its type is erased. With several base classes the
  // two addresses can differ, and a void pointer can't be adjusted afterwards.
  EXPECT_EQ(pressed->inspect(static_cast<const void*>(static_cast<Component*>(&go))).plain, false);
  touch(0, Touch::Phase::began, {50, 50});
  // The finger is still down here. No release is sent, so the button is inspected in the middle of
  // a press.
  EXPECT_EQ(pressed->inspect(static_cast<const void*>(static_cast<Component*>(&go))).plain, true);
}

}  // namespace
}  // namespace uitest
