/*
 * Runs a controller's state machine and writes the resulting poses to the objects below the
 * animator. Each step advances the state's time, lets at most one transition fire, applies the
 * pose and then decides whether the animator may rest. While resting, onFrame returns at once, so
 * changes that could matter have to go through wake, which also adds the rested time to the
 * state's time. Parameters and the start state are set up lazily by prepare and the target objects
 * by bindTargets; setController invalidates both.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {

const char* kindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::boolean:
      return "bool";
    case ParameterKind::trigger:
      return "trigger";
    case ParameterKind::integer:
      return "integer";
    case ParameterKind::number:
      return "float";
  }
  return "";
}

// The object at "A/B" below `root`, or nullptr.
Object* findBelow(Object& root, const std::string& path) {
  // For "Frame/Hinge" the first pass looks up characters 0 to 4 and the second 6 to 10; begin then
  // becomes 12, past the size of 11, and the loop ends. A missing child ends it early with
  // nullptr.
  Object* at = &root;
  std::size_t begin = 0;
  while (at && begin <= path.size()) {
    const std::size_t end = std::min(path.find('/', begin), path.size());
    at = at->child(std::string_view(path).substr(begin, end - begin));
    begin = end + 1;
  }
  return at;
}

}  // namespace

// Clearing both flags makes the next use rebuild parameters and targets, whose indices belong to
// the old controller. Waking is needed because a resting animator would never reach step to do so.
void Animator::setController(const AnimatorController* controller) {
  controller_ = controller;
  prepared_ = false;
  bound_ = false;
  wake();
}

// Without a controller prepared_ stays false, so a later call tries again. Slots are stored in the
// order of the controller's parameters, which lets one index address both lists.
void Animator::prepare() const {
  if (prepared_ || !controller_) return;
  prepared_ = true;
  parameters_.clear();
  for (const ControllerParameter& p : controller_->parameters)
    parameters_.push_back({p.initialFlag, p.initialInteger, p.initialNumber});
  state_ = controller_->startState;
}

// Remembers names rather than messages, so a wrong name used every frame is logged a single time.
void Animator::warnOnce(std::string_view name, std::string_view text) const {
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  scene().context().log->warning("Animator on {}: {}", object().path(), text);
}

// The returned pointer refers into parameters_ and must not be kept across setController, after
// which prepare refills that list.
const Animator::ParameterSlot* Animator::slotFor(std::string_view name, ParameterKind kind, const char* use,
                                                 bool triggerReadsAsBool) const {
  prepare();
  if (!controller_) {
    warnOnce(name, fmt::format("no controller, so no parameter \"{}\"", name));
    return nullptr;
  }
  const std::int32_t index = controller_->findParameter(name);
  if (index < 0) {
    warnOnce(name, fmt::format("no parameter \"{}\" in its controller", name));
    return nullptr;
  }
  const ParameterKind actual = controller_->parameters[static_cast<std::size_t>(index)].kind;
  // Only getBool asks for this exception; setBool on a trigger is still refused as the wrong type.
  const bool readsAsFlag =
      triggerReadsAsBool && kind == ParameterKind::boolean && actual == ParameterKind::trigger;
  if (actual != kind && !readsAsFlag) {
    warnOnce(name, fmt::format("parameter \"{}\" is of type {}, not {} ({})", name, kindName(actual),
                               kindName(kind), use));
    return nullptr;
  }
  return &parameters_[static_cast<std::size_t>(index)];
}

Animator::ParameterSlot* Animator::slotFor(std::string_view name, ParameterKind kind, const char* use) {
  // The cast to const selects the other overload; without it this function would call itself.
  return const_cast<ParameterSlot*>(static_cast<const Animator&>(*this).slotFor(name, kind, use));
}

void Animator::setBool(std::string_view name, bool value) {
  // Waking only on a real change lets game code set the same value every frame without disturbing
  // a resting animator.
  if (ParameterSlot* slot = slotFor(name, ParameterKind::boolean, "setBool"); slot && slot->flag != value) {
    slot->flag = value;
    wake();
  }
}

bool Animator::getBool(std::string_view name) const {
  const ParameterSlot* slot = slotFor(name, ParameterKind::boolean, "getBool", true);
  return slot && slot->flag;
}

void Animator::setTrigger(std::string_view name) {
  if (ParameterSlot* slot = slotFor(name, ParameterKind::trigger, "setTrigger"); slot && !slot->flag) {
    slot->flag = true;
    wake();
  }
}

void Animator::resetTrigger(std::string_view name) {
  if (ParameterSlot* slot = slotFor(name, ParameterKind::trigger, "resetTrigger")) slot->flag = false;
}

void Animator::setInteger(std::string_view name, std::int32_t value) {
  if (ParameterSlot* slot = slotFor(name, ParameterKind::integer, "setInteger");
      slot && slot->integer != value) {
    slot->integer = value;
    wake();
  }
}

std::int32_t Animator::getInteger(std::string_view name) const {
  const ParameterSlot* slot = slotFor(name, ParameterKind::integer, "getInteger");
  return slot ? slot->integer : 0;
}

void Animator::setFloat(std::string_view name, float value) {
  if (ParameterSlot* slot = slotFor(name, ParameterKind::number, "setFloat"); slot && slot->number != value) {
    slot->number = value;
    wake();
  }
}

float Animator::getFloat(std::string_view name) const {
  const ParameterSlot* slot = slotFor(name, ParameterKind::number, "getFloat");
  return slot ? slot->number : 0.0f;
}

void Animator::play(std::string_view state, float blend) {
  // Has to come before the state is chosen, or a later first prepare would overwrite it with the
  // start state.
  prepare();
  const std::int32_t index = controller_ ? controller_->findState(state) : -1;
  if (index < 0) {
    warnOnce(state, fmt::format("no state \"{}\" to play", state));
    return;
  }
  // Waking adds the rested time to stateTime_, which enter then sets to zero. In the reverse order
  // the new state would begin with the old rest on its clock.
  wake();
  enter(index, blend);
  if (bound_) applyPose();
}

const std::string& Animator::currentState() const {
  prepare();
  // Returns a member string because the result is a reference and must outlive the call.
  if (!controller_ || state_ < 0) return noState_;
  return controller_->states[static_cast<std::size_t>(state_)].name;
}

float Animator::stateTime() const {
  // No frames are counted during a rest, so the time is derived from the clock: resting since 10
  // with 2 seconds stored, it reads 5 at time 13.
  if (idle_ && isActive()) return stateTime_ + static_cast<float>(time().time - idleSince_);
  return stateTime_;
}

void Animator::wake() {
  if (!idle_) return;
  stateTime_ += static_cast<float>(time().time - idleSince_);
  idle_ = false;
}

std::string Animator::missingTargets() const {
  std::string missing;
  if (!controller_) return missing;
  for (const std::string& path : controller_->targetPaths)
    if (!findBelow(object(), path)) missing += (missing.empty() ? "\"" : ", \"") + path + "\"";
  return missing;
}

void Animator::bindTargets() {
  bound_ = true;
  targets_.clear();
  blendFrom_.clear();
  if (!controller_) return;
  // A missing object keeps its null entry, since trackTargets index this list by the position in
  // targetPaths.
  for (const std::string& path : controller_->targetPaths) targets_.push_back(findBelow(object(), path));
  blendFrom_.resize(targets_.size());
  // A scene file is checked for this when it loads; objects built in code are not.
  if (const std::string missing = missingTargets(); !missing.empty())
    scene().context().log->error("Animator on {}: no object {} below it; those tracks are skipped",
                                 object().path(), missing);
}

void Animator::onFirstFrame() {
  prepare();
  if (!bound_) bindTargets();
  // The start state's first pose shows from the first frame on.
  if (controller_ && state_ >= 0 && !blending()) applyPose();
}

void Animator::onEnabled() { wake(); }

// Ends the rest so that the time spent disabled is not added to the state's time later.
void Animator::onDisabled() { wake(); }

void Animator::onFrame() {
  if (idle_) return;
  step(time().frameTime);
}

void Animator::step(float delta) {
  if (!bound_) bindTargets();
  prepare();
  if (!controller_ || state_ < 0) {
    // With nothing to play, the animator rests until setController or another waking call.
    idle_ = true;
    idleSince_ = time().time;
    return;
  }
  stateTime_ += delta;
  if (blending()) blendElapsed_ += delta;
  // Fires before the pose is applied, so a newly entered state shows in the same frame, at its
  // time 0.
  const bool moved = fireTransition();
  applyPose();
  // After a transition the new state gets at least one more step, because its own outgoing
  // transitions have not been tested yet and may already hold.
  if (!moved && canRest()) {
    idle_ = true;
    idleSince_ = time().time;
  }
}

// All conditions must hold, so a transition without conditions passes. Number comparisons are
// exact, also for equal and notEqual.
bool Animator::conditionsHold(const ControllerTransition& transition) const {
  for (const TransitionCondition& condition : transition.conditions) {
    const ParameterSlot& slot = parameters_[static_cast<std::size_t>(condition.parameterIndex)];
    const bool integer = controller_->parameters[static_cast<std::size_t>(condition.parameterIndex)].kind ==
                         ParameterKind::integer;
    bool holds = false;
    switch (condition.compiledTest) {
      case ConditionTest::isTrue:
      case ConditionTest::isSet:
        holds = slot.flag;
        break;
      case ConditionTest::isFalse:
        holds = !slot.flag;
        break;
      case ConditionTest::greater:
        holds = integer ? slot.integer > condition.integerValue : slot.number > condition.value;
        break;
      case ConditionTest::less:
        holds = integer ? slot.integer < condition.integerValue : slot.number < condition.value;
        break;
      case ConditionTest::equal:
        holds = integer ? slot.integer == condition.integerValue : slot.number == condition.value;
        break;
      case ConditionTest::notEqual:
        holds = integer ? slot.integer != condition.integerValue : slot.number != condition.value;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::exitReached(const ControllerTransition& transition) const {
  if (!transition.hasExitTime()) return true;
  const AnimationClip* clip = controller_->states[static_cast<std::size_t>(state_)].clip;
  // The exit time is a fraction of the clip's length: 0.75 of a 2 second clip is reached at 1.5
  // seconds. stateTime_ is not wrapped for loops, so 1.5 means halfway through the second round. A
  // transition with an exit time needs a state that has a clip.
  return stateTime_ >= transition.exitTime * clip->length;
}

// Any-state transitions come before the current state's own, and in both lists the first match
// wins. Exit times are consulted only for the state's own transitions.
bool Animator::fireTransition() {
  const ControllerTransition* chosen = nullptr;
  for (const std::int32_t index : controller_->anyStateTransitions) {
    const ControllerTransition& transition = controller_->transitions[static_cast<std::size_t>(index)];
    // A transition from any state never restarts the state it leads to.
    if (transition.toState != state_ && conditionsHold(transition)) {
      chosen = &transition;
      break;
    }
  }
  if (!chosen)
    for (const std::int32_t index : controller_->states[static_cast<std::size_t>(state_)].outgoing) {
      const ControllerTransition& transition = controller_->transitions[static_cast<std::size_t>(index)];
      if (exitReached(transition) && conditionsHold(transition)) {
        chosen = &transition;
        break;
      }
    }
  if (!chosen) return false;
  // Only the chosen transition uses up its triggers; those tested by others stay set. An isTrue
  // condition leaves its flag alone.
  for (const TransitionCondition& condition : chosen->conditions)
    if (condition.compiledTest == ConditionTest::isSet)
      parameters_[static_cast<std::size_t>(condition.parameterIndex)].flag = false;
  enter(chosen->toState, chosen->blend);
  return true;
}

void Animator::enter(std::int32_t state, float blend) {
  state_ = state;
  stateTime_ = 0;
  blendElapsed_ = 0;
  // Before binding there are no target objects to take a starting pose from, so the blend is
  // dropped and the state starts at full weight.
  blendDuration_ = blend > 0 && bound_ ? blend : 0;
  if (!blending()) return;
  // Saves the pose the objects have now, so a cross-fade interrupted halfway continues from the
  // mixed pose instead of jumping.
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (const Object* target = targets_[i])
      blendFrom_[i] = {target->localPosition(), target->localRotation(), target->localScale()};
}

void Animator::applyPose() {
  const ControllerState& state = controller_->states[static_cast<std::size_t>(state_)];
  float weight = 1;
  if (blending()) {
    // With a blend of 0.5 seconds and 0.125 elapsed the weight is 0.25, a quarter of the way from
    // the saved pose to the clip's.
    weight = std::min(blendElapsed_ / blendDuration_, 1.0f);
    // Setting the duration to 0 is what ends the cross-fade. It happens before the clip is tested,
    // so a state without a clip finishes its blend too and can rest.
    if (weight >= 1) blendDuration_ = 0;
  }
  const AnimationClip* clip = state.clip;
  if (!clip) return;
  const float at = clip->clipTime(stateTime_);
  for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
    const auto targetIndex = static_cast<std::size_t>(state.trackTargets[i]);
    Object* target = targets_[targetIndex];
    if (!target) continue;
    const ClipTrack& track = clip->tracks[i];
    const LocalPose& from = blendFrom_[targetIndex];
    switch (track.target) {
      case AnimatedProperty::position: {
        const Vec3 value = sampleVector(track, at);
        // At full weight the saved pose is not read, as it may be left from an earlier cross-fade.
        target->setLocalPosition(weight < 1 ? glm::mix(from.position, value, weight) : value);
        break;
      }
      case AnimatedProperty::rotation: {
        const Quat value = sampleRotation(track, at);
        target->setLocalRotation(weight < 1 ? glm::slerp(from.rotation, value, weight) : value);
        break;
      }
      case AnimatedProperty::scale: {
        const Vec3 value = sampleVector(track, at);
        target->setLocalScale(weight < 1 ? glm::mix(from.scale, value, weight) : value);
        break;
      }
    }
  }
}

bool Animator::canRest() const {
  if (blending()) return false;
  const ControllerState& state = controller_->states[static_cast<std::size_t>(state_)];
  // finishedAt is false for a looping clip at any time, so a state with one never rests.
  if (state.clip && !state.clip->finishedAt(stateTime_)) return false;
  // Any exit time still ahead would let a transition fire without a parameter change.
  for (const std::int32_t index : state.outgoing)
    if (!exitReached(controller_->transitions[static_cast<std::size_t>(index)])) return false;
  return true;
}

}  // namespace engine
