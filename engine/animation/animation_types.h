#pragma once

namespace engine {

class Registry;

// Registers the AnimationClip and AnimatorController asset types and the
// Animator component with its fields and operations, and PointAt.
void registerAnimationTypes(Registry& registry);

}  // namespace engine
