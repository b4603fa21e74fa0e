// The layout rule on small interfaces built in code: what it counts as a
// fault and what it lets be.

#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"
#include "layout_rule.h"

namespace game::layout {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A 1920x1080 screen, so canvas units are pixels, with a 100 pixel band at
// each side kept free.
const ScreenShape kScreen{"test", {1920, 1080}, 100, 100, 10, 10};

// Builds a fresh scene with one canvas for each test and shares one font among them all. The
// helpers add elements under a parent in drawing order, and faults() runs the whole check on the
// scene as it then stands.
class LayoutRuleTest : public ::testing::Test {
 protected:
  // Loaded once for the suite, as the tests only measure with it.
  static void SetUpTestSuite() {
    std::string error;
    auto loaded = engine::Font::load(engine::Font::defaultPath(), engine::Font::interfaceBakeHeight, error);
    ASSERT_TRUE(loaded) << error;
    font_ = std::make_unique<engine::Font>(std::move(*loaded));
  }
  static void TearDownTestSuite() { font_.reset(); }

  // Without a Canvas component the walk would gather nothing, and each test expecting no faults
  // would pass for the wrong reason.
  LayoutRuleTest() { canvas.addComponent<engine::Canvas>(); }

  // An element anchored at its parent's bottom-left corner, its own
  // bottom-left at `min`.
  engine::Object& element(const std::string& name, engine::Object& parent, engine::Vec2 min,
                          engine::Vec2 size) {
    // Both anchors sit on one corner, so the size is absolute and does not depend on the parent's.
    engine::Object& object = scene.createObject(name, &parent);
    auto& rect = object.addComponent<engine::RectElement>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setPosition(min);
    rect.setSize(size);
    return object;
  }
  // The label is a child with the button's full size, so its words have to fit the button itself.
  engine::Object& button(const std::string& name, engine::Object& parent, engine::Vec2 min, engine::Vec2 size,
                         const std::string& label = "OK") {
    engine::Object& object = element(name, parent, min, size);
    object.addComponent<engine::Image>().setColor({1, 1, 1, 1});
    object.addComponent<engine::Button>();
    engine::Object& text = element("Label", object, {0, 0}, size);
    auto& words = text.addComponent<engine::Text>();
    words.setText(label);
    words.setFontSize(34);
    words.setAlignment(engine::Text::centre);
    words.setColor({0, 0, 0, 1});
    return object;
  }
  // An opaque image without a Button: a readout on the canvas, and also a cover when it lies in a
  // modal.
  engine::Object& box(const std::string& name, engine::Object& parent, engine::Vec2 min, engine::Vec2 size) {
    engine::Object& object = element(name, parent, min, size);
    object.addComponent<engine::Image>().setColor({0, 0, 0, 1});
    return object;
  }
  // Anchors at opposite corners with no extra size stretch the panel over the whole canvas, so
  // positions given to its children are still screen pixels.
  engine::Object& modal(const std::string& name, float opacity) {
    engine::Object& object = scene.createObject(name, &canvas);
    auto& rect = object.addComponent<engine::RectElement>();
    rect.setAnchors({0, 0}, {1, 1});
    rect.setSize({0, 0});
    object.addComponent<engine::Panel>().setColor({0, 0, 0, opacity});
    return object;
  }
  // Lays out and gathers from scratch on each call, so a test can change an object and ask again.
  std::vector<std::string> faults(const ShownPanels& shown = {}) {
    return checkLayout(scene, shown, kScreen, *font_).faults;
  }

  // Must stay declared before `canvas`, which is created from it; members are initialised in
  // declaration order.
  engine::Scene scene{engine::Scene::Context{}};
  engine::Object& canvas = scene.createObject("Canvas");
  inline static std::unique_ptr<engine::Font> font_;
};

// Brake spans 1450 to 1650 and Throttle starts at 1640, so they share 10 pixels; moved to 1660, it
// leaves a gap of 10.
TEST_F(LayoutRuleTest, TwoOverlappingControlsAreNamedAndSideBySideOnesAreNot) {
  button("Brake", canvas, {1450, 40}, {200, 200});
  button("Throttle", canvas, {1640, 40}, {120, 200});
  EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("/Canvas/Brake"), HasSubstr("overlaps"),
                                          HasSubstr("/Canvas/Throttle"))));
  canvas.child("Throttle")->find<engine::RectElement>()->setPosition({1660, 40});
  EXPECT_THAT(faults(), IsEmpty());
}

// The safe area spans (100,10) to (1820,1070). InNotch starts at x 60 and OffTop ends at y 1100,
// each breaking one edge. ElementsAre also fixes the order, which follows creation.
TEST_F(LayoutRuleTest, AControlInTheNotchBandOrOffTheScreenLeavesTheSafeArea) {
  button("InNotch", canvas, {60, 500}, {200, 100});
  button("OffTop", canvas, {900, 1000}, {200, 100});
  button("Inside", canvas, {900, 500}, {200, 100});
  EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("/Canvas/InNotch"), HasSubstr("leaves the safe area")),
                                    AllOf(HasSubstr("/Canvas/OffTop"), HasSubstr("leaves the safe area"))));
}

// Overlong words widen the control's box as well, but Short ends at y 390 and the other button
// starts at 500, so no overlap fault joins the expected one.
TEST_F(LayoutRuleTest, ALabelWiderThanItsButtonDoesNotFit) {
  button("RearBucketUp", canvas, {900, 500}, {176, 90}, "RearBucket +");
  button("Short", canvas, {900, 300}, {176, 90}, "+");
  EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("\"RearBucket +\""), HasSubstr("do not fit"))));
}

TEST_F(LayoutRuleTest, ABoxHoldsItsOwnTextsButNotAnotherControl) {
  engine::Object& gauges = box("Gauges", canvas, {900, 700}, {500, 120});
  auto& label = element("Fuel", gauges, {10, 40}, {150, 44}).addComponent<engine::Text>();
  label.setText("Fuel");
  label.setFontSize(30);
  label.setColor({1, 1, 1, 1});
  EXPECT_THAT(faults(), IsEmpty());
  // Exit covers the box's last 100 pixels across and 60 up. It is a sibling, not a child, so the
  // overlap counts.
  button("Exit", canvas, {1300, 760}, {200, 100});
  // The space after the path matches the box itself and not an element nested in it.
  EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("/Canvas/Gauges "), HasSubstr("/Canvas/Exit"))));
}

// The box spans (700,300) to (1300,800), so it covers UnderTheBox, where Resume also lies, and
// stops short of BesideTheBox at 1500. The backdrop at 0.6 gives no cover, so the hiding comes
// from the box alone.
TEST_F(LayoutRuleTest, ADialogHidesWhatLiesUnderItsBoxButNotWhatItLeavesVisible) {
  button("UnderTheBox", canvas, {900, 500}, {200, 100});
  button("BesideTheBox", canvas, {1500, 500}, {200, 100});
  engine::Object& dialog = modal("Paused", 0.6f);
  engine::Object& dialogBox = box("Box", dialog, {700, 300}, {600, 500});
  button("Resume", dialogBox, {150, 200}, {300, 100});
  EXPECT_THAT(faults(), IsEmpty());
  // A dialog's control reaching out of its box onto a control left visible.
  button("Stray", dialog, {1450, 520}, {100, 60});
  // Stray spans 1450 to 1550 and shares 50 pixels with BesideTheBox. Being a control, it adds no
  // cover of its own, and the box does not reach that far.
  EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("BesideTheBox"), HasSubstr("/Canvas/Paused/Stray"))));
  // A box that lets the control beneath show through hides nothing.
  dialog.child("Stray")->setActive(false);
  dialogBox.find<engine::Image>()->setColor({0, 0, 0, 0.9f});
  // At 0.9 the box is still counted but no longer covers, so both it and Resume clash with the
  // button. The box is listed first because a parent is gathered before its children.
  EXPECT_THAT(faults(),
              ElementsAre(AllOf(HasSubstr("/Canvas/UnderTheBox"), HasSubstr("/Canvas/Paused/Box ")),
                          AllOf(HasSubstr("/Canvas/UnderTheBox"), HasSubstr("/Canvas/Paused/Box/Resume"))));
}

TEST_F(LayoutRuleTest, AnOpaqueBackdropHidesEverythingBeneathIt) {
  button("Beneath", canvas, {900, 500}, {200, 100});
  engine::Object& loading = modal("Loading", 1);
  auto& title = element("Title", loading, {700, 500}, {600, 120}).addComponent<engine::Text>();
  title.setText("Loading...");
  title.setFontSize(72);
  title.setColor({1, 1, 1, 1});
  EXPECT_THAT(faults(), IsEmpty());
  // Half opaque, the backdrop stops being a cover. It is not an element itself, so the one fault
  // is between the button and the title's words.
  loading.find<engine::Panel>()->setColor({0, 0, 0, 0.5f});
  EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("/Canvas/Beneath"), HasSubstr("/Canvas/Loading/Title"))));
}

// All three elements share one place, so counting either of the other two would show up as an
// overlap with Shown.
TEST_F(LayoutRuleTest, HiddenPanelsAndEmptyTextsAreNotCounted) {
  button("Shown", canvas, {900, 500}, {200, 100});
  button("Hidden", canvas, {900, 500}, {200, 100}).setActive(false);
  auto& empty = element("Empty", canvas, {900, 500}, {200, 100}).addComponent<engine::Text>();
  empty.setColor({1, 1, 1, 1});
  EXPECT_THAT(faults(), IsEmpty());
  ShownPanels shown;
  // The override wins over the object's own inactive flag and is looked up by full path.
  shown.overrides["/Canvas/Hidden"] = true;
  EXPECT_THAT(faults(shown), ElementsAre(AllOf(HasSubstr("/Canvas/Shown"), HasSubstr("/Canvas/Hidden"))));
}

}  // namespace
}  // namespace game::layout
