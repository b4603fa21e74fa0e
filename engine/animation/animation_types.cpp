/*
 * Tells the registry how the animation assets and components are described: their fields,
 * read-only values, named operations and checks. The clip and controller assets bring their own
 * check functions, while an animator is checked against the objects that exist below it.
 */
#include "engine/animation/animation_types.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/point_at.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

namespace {

// A scene may not give an animator a controller whose clips move objects it
// does not have.
void checkAnimatorTargets(const Animator& animator) {
  // An animator without a controller reports nothing missing and passes.
  const std::string missing = animator.missingTargets();
  if (missing.empty()) return;
  throw DecodeError{"/controller", "a controller whose tracks name objects below " +
                                       animator.object().path() + ", found no object " + missing};
}

}  // namespace

void registerAnimationTypes(Registry& registry) {
  // The check also fills each track's target and rotations, which are not registered as fields but
  // are needed for sampling.
  registry.addAsset<AnimationClip>("AnimationClip")
      .field("length", &AnimationClip::length)
      .field("loop", &AnimationClip::loop)
      .field("tracks", &AnimationClip::tracks)
      .check(&checkAnimationClip);

  registry.addAsset<AnimatorController>("AnimatorController")
      .field("parameters", &AnimatorController::parameters)
      .field("states", &AnimatorController::states)
      .field("transitions", &AnimatorController::transitions)
      .field("start", &AnimatorController::start)
      .check(&checkAnimatorController);

  // Reaches private members such as controller_ through the friend declaration in Animator.
  // Operations carry a single string, which is why setting a bool is split into a true and a false
  // operation.
  registry.add<Animator>("Animator")
      .field("controller", &Animator::controller_)
      .readOnly("state", [](const Animator& animator) { return animator.currentState(); })
      .readOnly("stateTime", [](const Animator& animator) { return animator.stateTime(); })
      .operation("SetTrigger", &Animator::setTriggerNamed)
      .operation("ResetTrigger", &Animator::resetTriggerNamed)
      .operation("SetBoolTrue", &Animator::setBoolTrue)
      .operation("SetBoolFalse", &Animator::setBoolFalse)
      .operation("Play", &Animator::playNamed)
      .check(&checkAnimatorTargets);

  registry.add<PointAt>("PointAt")
      .field("target", &PointAt::target)
      .field("axis", &PointAt::axis)
      .required("target");
}

}  // namespace engine
