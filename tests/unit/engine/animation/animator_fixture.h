#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../core/core_fixture.h"
#include "engine/animation/animation_types.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"

namespace animtest {

using namespace engine;

// Clips and controllers written as asset files and read by the real loader,
// and a rig to play them on: "Rig" (with the Animator) holding "Arm" and
// "Frame/Hinge". Frames are 0.25 s of game time.
class AnimatorTest : public coretest::SceneTest {
 protected:
  AnimatorTest() { registerAnimationTypes(registry); }

  void writeAsset(const std::string& path, const std::string& json) { content.write(path, json); }

  const AnimatorController& loadController(const std::string& path) {
    return *static_cast<const AnimatorController*>(
        assets.load(path, *registry.findAsset("AnimatorController")));
  }

  // A started rig playing the controller at `path`.
  Animator& rig(const std::string& path) {
    Object& root = scene.createObject("Rig");
    arm = &scene.createObject("Arm", &root);
    Object& frameObject = scene.createObject("Frame", &root);
    hinge = &scene.createObject("Hinge", &frameObject);
    Animator& animator = root.addComponent<Animator>();
    animator.setController(&loadController(path));
    scene.start();
    return animator;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  TemporaryFolder content;
  Assets assets{content.path(), registry};
  Object* arm = nullptr;
  Object* hinge = nullptr;
};

}  // namespace animtest
