// GearController: the gear slider's two ends pick gear 0 or 1.

#include "game/machinery/gear_controller.h"

#include <cstdint>

#include "engine/ui/slider.h"
#include "machinery_scene.h"

namespace game::scenetest {
namespace {

// A HUD slider left by the scene on a range of its own, with the gear
// controller beside it; the slider's changes call ManualGear, as the
// gameplay scene binds them.
class GearControllerTest : public YardTest {
 protected:
  GearControllerTest() {
    engine::Object& hud = scene->createObject("GearSlider");
    slider = &hud.addComponent<engine::Slider>();
    slider->setRange(-3, 5);
    slider->setValue(4);
    gears = &hud.addComponent<GearController>();
    gears->kovaSlider = slider;
    gears->currentGear = 1;
    slider->onValueChanged().push_back({&hud, registry.find("GearController"), "ManualGear", {}});
  }

  engine::Slider* slider = nullptr;
  GearController* gears = nullptr;
};

TEST_F(GearControllerTest, TheFirstFrameSetsTheRangeToZeroToOneAndTheGearToZero) {
  frames(1);
  EXPECT_EQ(slider->minValue(), 0);
  EXPECT_EQ(slider->maxValue(), 1);
  EXPECT_EQ(slider->value(), 1);  // the scene's 4, now within the range
  EXPECT_EQ(gears->currentGear, 0);
  frames(3);
  slider->setRange(0, 2);
  frames(1);
  EXPECT_EQ(slider->maxValue(), 2);  // only on the first frame
}

TEST_F(GearControllerTest, OnlyTheSlidersEndsChangeTheGear) {
  frames(1);
  struct {
    float value;
    std::int32_t from, to;
  } const cases[] = {
      {1, 0, 1},    {1, 1, 1},       {0, 1, 0},       {0, 0, 0}, {0.5f, 0, 0},
      {0.5f, 1, 1}, {0.9999f, 0, 0}, {0.0001f, 1, 1}, {7, 0, 1},  // clamped to the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " from gear " << c.from);
    slider->setValueSilently(c.value);
    gears->currentGear = c.from;
    invoke(*gears, "ManualGear");
    EXPECT_EQ(gears->currentGear, c.to);
  }
}

TEST_F(GearControllerTest, DraggingTheSliderToAnEndShiftsThroughItsBinding) {
  frames(1);
  slider->setValue(0.6f);
  EXPECT_EQ(gears->currentGear, 0);
  slider->setValue(1);
  EXPECT_EQ(gears->currentGear, 1);
  slider->setValue(0.3f);
  EXPECT_EQ(gears->currentGear, 1);
}

TEST_F(GearControllerTest, ResettingPutsTheSliderBackOnTheGear) {
  frames(1);
  for (const std::int32_t gear : {1, 0}) {
    SCOPED_TRACE(gear);
    slider->setValueSilently(0.4f);
    gears->currentGear = gear;
    invoke(*gears, "ResetSliders");
    EXPECT_EQ(slider->value(), static_cast<float>(gear));
    EXPECT_EQ(gears->currentGear, gear);  // the change comes back through ManualGear unchanged
  }
}

TEST_F(GearControllerTest, CheckingInputChangesNothing) {
  frames(1);
  slider->setValueSilently(1);
  invoke(*gears, "CheckInput");
  EXPECT_EQ(gears->currentGear, 0);
  EXPECT_EQ(slider->value(), 1);
}

}  // namespace
}  // namespace game::scenetest
