#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Registry;

// Plays the states of an AnimatorController on objects below its own: the
// current state's clip sets their local position, rotation and scale every
// frame on scaled game time, and transitions move to other states as the
// parameters change. Names are resolved when the animator starts; a frame
// allocates nothing, and an animator resting on a held pose with no
// transition able to fire does nothing until a parameter changes.
class Animator : public Component {
 public:
  // Parameters by name. An unknown name, or one of another type, logs one
  // warning (once a name) and does nothing; getters then read false or 0.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;  // a trigger reads as set or not
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  void setInteger(std::string_view name, std::int32_t value);
  std::int32_t getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;

  // Moves to a state at once, or cross-fading over `blend` seconds. An
  // unknown state logs one warning.
  void play(std::string_view state, float blend = 0);

  // The current state's name ("" without a controller), and the scaled
  // seconds spent in it while the animator ran.
  const std::string& currentState() const;
  float stateTime() const;
  // Between a transition and the end of its cross-fade.
  bool blending() const { return blendDuration_ > 0; }
  // Resting: its pose cannot change until a parameter does.
  bool idle() const { return idle_; }

  const AnimatorController* controller() const { return controller_; }
  // The controller's track paths with no object below this one, quoted and
  // separated by commas ("" when every one is there).
  std::string missingTargets() const;
  void setController(const AnimatorController* controller);

 protected:
  void onFirstFrame() override;
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  friend void registerAnimationTypes(Registry& registry);

  struct ParameterSlot {
    bool flag = false;
    std::int32_t integer = 0;
    float number = 0;
  };
  struct LocalPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
  };

  // Scene operations: one argument each.
  void setTriggerNamed(const std::string& name) { setTrigger(name); }
  void resetTriggerNamed(const std::string& name) { resetTrigger(name); }
  void setBoolTrue(const std::string& name) { setBool(name, true); }
  void setBoolFalse(const std::string& name) { setBool(name, false); }
  void playNamed(const std::string& state) { play(state); }

  // Parameters and the start state, from the controller's defaults.
  void prepare() const;
  // The objects the clips move, found from this object's children.
  void bindTargets();
  ParameterSlot* slotFor(std::string_view name, ParameterKind kind, const char* use);
  // The named parameter's slot when it has that kind (getBool also reads a
  // trigger); otherwise one warning a name and nullptr.
  const ParameterSlot* slotFor(std::string_view name, ParameterKind kind, const char* use,
                               bool triggerReadsAsBool = false) const;
  void warnOnce(std::string_view name, std::string_view text) const;

  void step(float delta);
  bool conditionsHold(const ControllerTransition& transition) const;
  bool exitReached(const ControllerTransition& transition) const;
  bool fireTransition();
  void enter(std::int32_t state, float blend);
  void applyPose();
  bool canRest() const;
  void wake();

  const AnimatorController* controller_ = nullptr;

  // Mutable so that getters may set up parameters before the first frame.
  mutable bool prepared_ = false;
  mutable std::vector<ParameterSlot> parameters_;
  mutable std::int32_t state_ = -1;

  bool bound_ = false;
  bool idle_ = false;
  float stateTime_ = 0;
  double idleSince_ = 0;
  float blendDuration_ = 0;
  float blendElapsed_ = 0;
  std::vector<Object*> targets_;      // by the controller's targetPaths; null when missing
  std::vector<LocalPose> blendFrom_;  // the pose each target had when the cross-fade began
  mutable std::vector<std::string> warned_;
  std::string noState_;
};

}  // namespace engine
