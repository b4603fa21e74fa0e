// The small presentation components: toggles, an animation trigger, the rain
// handed to a vehicle, scrolling texture offsets, a billboard and a turner.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../scene_frame.h"
#include "engine/animation/animation_types.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"
#include "engine/runtime/engine_types.h"
#include "game/effects/animated_uvs.h"
#include "game/effects/bill_board.h"
#include "game/effects/gr_cam_rotate.h"
#include "game/effects/open_gameobjet_button.h"
#include "game/effects/rain_fallow.h"
#include "game/effects/start_anim.h"
#include "game/effects/trigger_animation.h"
#include "game/game_types.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;

class SmallEffectsTest : public ::testing::Test {
 protected:
  // Step times add up without rounding, so eight frames make exactly one second.
  static constexpr float kFrame = 0.125f;  // exact in binary

  SmallEffectsTest() {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
  }
  // The scene was given pointers to the registry, clock and log, so it is unloaded while they are
  // alive. It is also declared last, which makes it the first member to be destroyed.
  ~SmallEffectsTest() override { scene->unload(); }

  void frames(int count, float step = kFrame) {
    for (int i = 0; i < count; ++i) testing::runSceneFrame(*scene, time, step);
  }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  engine::TemporaryFolder content{"heavyhaul-small-effects"};
  engine::Assets assets{content.path(), registry};
  std::unique_ptr<engine::Scene> scene =
      std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
};

TEST_F(SmallEffectsTest, TogglesFlipWhetherTheObjectIsShownInTheSceneNow) {
  struct Case {
    const char* name;
    bool parentActive;
    bool ownActive;
    bool ownAfter;
  };
  // The new own flag is the opposite of being visible in the scene, which needs both the parent's
  // flag and its own. In the last row the target counts as hidden, so it is switched on, and its
  // flag was on already.
  const Case cases[] = {
      {"shown: hidden", true, true, false},
      {"hidden: shown", true, false, true},
      {"under a hidden parent: its own flag goes on", false, false, true},
      {"own flag on under a hidden parent: counts as hidden, stays on", false, true, true},
  };
  Object& buttons = scene->createObject("Buttons");
  auto& opener = buttons.addComponent<OpenGameobjetButton>();
  auto& starter = buttons.addComponent<StartAnim>();
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both components go through the same table: the opener is handed its target as an argument,
    // the starter reads it from its anim field. Each pass builds new objects because the toggle
    // changes them.
    for (int which = 0; which < 2; ++which) {
      Object& parent = scene->createObject("Parent");
      Object& target = scene->createObject("Target", &parent);
      parent.setActive(c.parentActive);
      target.setActive(c.ownActive);
      if (which == 0) {
        opener.OpenCloseObject(&target);
      } else {
        starter.anim = &target;
        starter.Atesle();
      }
      EXPECT_EQ(target.activeSelf(), c.ownAfter);
      parent.destroy();
      frames(1);
    }
  }
  opener.OpenCloseObject(nullptr);  // nothing named: nothing happens
  starter.anim = nullptr;
  starter.Atesle();
}

TEST_F(SmallEffectsTest, TriggerAnimationSwitchesTheAnimatorOnAndFiresTheTrigger) {
  content.write("assets/lid.json", R"({"type": "AnimatorController", "fields": {
    "parameters": [{"name": "open", "type": "trigger"}],
    "start": "Shut",
    "states": [{"name": "Shut"}, {"name": "Open"}],
    "transitions": [{"from": "Shut", "to": "Open", "conditions": [{"parameter": "open", "test": "set"}]}]}})");
  Object& lid = scene->createObject("Lid");
  auto& animator = lid.addComponent<engine::Animator>();
  // The cast to the concrete type holds because the asset was loaded as the AnimatorController
  // type found in the registry.
  animator.setController(static_cast<const engine::AnimatorController*>(
      assets.load("assets/lid.json", *registry.findAsset("AnimatorController"))));
  // Switched off first, so reaching Open later depends on SetTrigger enabling the animator as well
  // as setting the trigger.
  animator.setEnabled(false);
  auto& trigger = lid.addComponent<TriggerAnimation>();
  trigger.animator = &animator;
  trigger.triggerName = "open";
  // These frames show that the state machine stays in Shut until the trigger is set.
  frames(2);
  EXPECT_EQ(animator.currentState(), "Shut");
  trigger.SetTrigger();
  EXPECT_TRUE(animator.enabled());
  frames(2);
  EXPECT_EQ(animator.currentState(), "Open");
}

TEST_F(SmallEffectsTest, TheRainJoinsTheFirstVehicleTwoSecondsInWhereItStands) {
  Object& rain = scene->createObject("Rain");
  rain.setPosition(Vec3(5, 20, 5));
  Object& truck = scene->createObject("DumpTruck");
  // The tag matters here, not the object's name.
  truck.setTag("Vehicle");
  truck.setPosition(Vec3(-10, 0, 3));
  auto& follow = scene->createObject("RainControl").addComponent<RainFallow>();
  follow.Effect = &rain;
  frames(1);   // its first frame, at 0.125 s
  frames(12);  // 1.625 s: found, not yet handed over
  EXPECT_EQ(follow.truck, &truck);
  EXPECT_EQ(rain.parent(), nullptr);
  frames(4);  // 2.125 s
  EXPECT_EQ(rain.parent(), &truck);
  // Joining the truck keeps the rain's world position, so its offset becomes (5 - -10, 20 - 0, 5 -
  // 3) = (15, 20, 2). Moving the truck to x = 0 therefore puts the rain at x = 15.
  EXPECT_NEAR(glm::distance(rain.position(), Vec3(5, 20, 5)), 0, 1e-5f);
  truck.setPosition(Vec3(0, 0, 3));
  EXPECT_NEAR(rain.position().x, 15, 1e-4f);  // it moves with the truck now
}

TEST_F(SmallEffectsTest, WithoutAVehicleTheRainStaysWhereItIs) {
  Object& rain = scene->createObject("Rain");
  auto& follow = scene->createObject("RainControl").addComponent<RainFallow>();
  follow.Effect = &rain;
  // Three seconds, well past the two-second handover, so the rain had every chance to be moved.
  frames(24);
  EXPECT_EQ(follow.truck, nullptr);
  EXPECT_EQ(rain.parent(), nullptr);
}

TEST_F(SmallEffectsTest, TextureOffsetsGrowWithGameTimeWithoutWrapping) {
  Object& belt = scene->createObject("Belt");
  auto& renderer = belt.addComponent<engine::MeshRenderer>();
  auto& uvs = belt.addComponent<AnimatedUVs>();
  EXPECT_FLOAT_EQ(uvs.speedY, 0.5f);
  EXPECT_FLOAT_EQ(uvs.speedx, 0);
  frames(1);  // takes the renderer, then scrolls one frame
  frames(7);  // one second of game time in all
  const engine::Vec2 offset = renderer.ownMaterial().textureOffset(engine::MaterialInstance::mainTexture);
  EXPECT_FLOAT_EQ(offset.y, 0.5f);
  EXPECT_FLOAT_EQ(offset.x, 0);
  uvs.speedx = 1;
  // Each frame adds speed times frame time to the offset. y goes from 0.5 to 0.5 + 3 * 0.5 = 2,
  // and x reaches 3; speed times total time would have given 4, as x stood still for the first
  // second. Neither is brought back into 0 to 1.
  frames(24);  // three more seconds
  const engine::Vec2 later = renderer.ownMaterial().textureOffset(engine::MaterialInstance::mainTexture);
  EXPECT_FLOAT_EQ(later.y, 2.0f);
  EXPECT_FLOAT_EQ(later.x, 3.0f);
}

TEST_F(SmallEffectsTest, ABillboardFacesTheWayTheMainCameraFaces) {
  Object& eye = scene->createObject("MainCamera");
  eye.setTag("MainCamera");
  eye.addComponent<engine::Camera>();
  // Pitch and heading are both turned, so copying only the heading would not pass. Camera and
  // sprite share a position, so the sprite cannot get its rotation by looking towards the camera.
  eye.setEuler(Vec3(20, 135, 0));
  Object& sprite = scene->createObject("Sprite");
  sprite.addComponent<BillBoard>();
  frames(2);
  EXPECT_NEAR(engine::angleBetween(sprite.rotation(), eye.rotation()), 0, 0.01f);
}

TEST_F(SmallEffectsTest, TheTurnerTurnsAFixedStepAFrameWhateverTheFrameTime) {
  Object& sign = scene->createObject("Sign");
  sign.setEuler(Vec3(0, 10, 0));
  sign.addComponent<GRCamRotate>();
  // Ten frames turn the sign by 3 degrees, 0.3 a frame. The two halves last 0.05 s and 1 s, so a
  // turn scaled by frame time would not come out as an equal step for each frame.
  frames(5, 0.01f);
  frames(5, 0.2f);
  EXPECT_NEAR(sign.localEuler().y, 13.0f, 1e-3f);
}

}  // namespace
}  // namespace game
