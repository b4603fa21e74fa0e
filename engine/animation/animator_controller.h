#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/reflection.h"

namespace engine {

enum class ParameterKind : std::uint8_t { boolean, trigger, integer, number };

// A parameter's default as written: true / false or a number, checked
// against the parameter's type once the whole controller is read.
struct ParameterDefault {
  nlohmann::json value;  // null when left out
};

template <>
struct Codec<ParameterDefault> {
  static std::string expected(const Registry&) { return "true, false or a number"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, ParameterDefault& out);
  static FieldValue inspect(const ParameterDefault& v) { return FieldValue::of(v.value); }
};

struct ControllerParameter {
  std::string name;
  std::string type;  // "bool", "trigger", "integer" or "float"
  ParameterDefault initial;

  // Prepared by checkAnimatorController.
  ParameterKind kind = ParameterKind::boolean;
  bool initialFlag = false;
  std::int32_t initialInteger = 0;
  float initialNumber = 0;

  static void describe(RecordFields<ControllerParameter>& fields) {
    fields.field("name", &ControllerParameter::name)
        .field("type", &ControllerParameter::type)
        .field("default", &ControllerParameter::initial);
  }
};

enum class ConditionTest : std::uint8_t { isTrue, isFalse, isSet, greater, less, equal, notEqual };

// One test of a parameter: "true" / "false" for a bool, "set" for a trigger,
// "greater", "less", "equal" or "notEqual" against `value` for an integer or
// a float.
struct TransitionCondition {
  std::string parameter;
  std::string test;
  float value = 0;

  // Prepared by checkAnimatorController.
  std::int32_t parameterIndex = -1;
  ConditionTest compiledTest = ConditionTest::isTrue;
  std::int32_t integerValue = 0;

  static void describe(RecordFields<TransitionCondition>& fields) {
    fields.field("parameter", &TransitionCondition::parameter)
        .field("test", &TransitionCondition::test)
        .field("value", &TransitionCondition::value);
  }
};

// A state plays one clip (or none: it only waits for its transitions).
struct ControllerState {
  std::string name;
  const AnimationClip* clip = nullptr;

  // Prepared by checkAnimatorController: for each track of the clip, the
  // index of its object in the controller's targetPaths.
  std::vector<std::int32_t> trackTargets;
  std::vector<std::int32_t> outgoing;  // transitions from this state, in file order

  static void describe(RecordFields<ControllerState>& fields) {
    fields.field("name", &ControllerState::name).field("clip", &ControllerState::clip);
  }
};

// A move from one state (or from any state: "from": "any") to another once
// every condition holds and, with an exit time, once that fraction of the
// source state's clip has played. `blend` seconds cross-fade the pose.
struct ControllerTransition {
  static constexpr std::string_view anyState = "any";

  std::string from;
  std::string to;
  std::vector<TransitionCondition> conditions;
  float exitTime = -1;  // a fraction of the clip's length; negative: none
  float blend = 0;

  // Prepared by checkAnimatorController; fromState is -1 for any state.
  std::int32_t fromState = -1;
  std::int32_t toState = -1;

  bool hasExitTime() const { return exitTime >= 0; }

  static void describe(RecordFields<ControllerTransition>& fields) {
    fields.field("from", &ControllerTransition::from)
        .field("to", &ControllerTransition::to)
        .field("conditions", &ControllerTransition::conditions)
        .field("exitTime", &ControllerTransition::exitTime)
        .field("blend", &ControllerTransition::blend);
  }
};

// Parameters, states and transitions shared by every animator that names
// this asset. Names are resolved to indices when the asset is read.
struct AnimatorController : Asset {
  std::vector<ControllerParameter> parameters;
  std::vector<ControllerState> states;
  std::vector<ControllerTransition> transitions;
  std::string start;  // the first state; empty: the first in the list

  // Prepared by checkAnimatorController.
  std::int32_t startState = 0;
  std::vector<std::string> targetPaths;  // every object a clip moves, once each
  std::vector<std::int32_t> anyStateTransitions;

  std::int32_t findParameter(std::string_view name) const;
  std::int32_t findState(std::string_view name) const;
};

// Checks names against each other (states, parameters, their types and
// tests) and prepares the indices; throws DecodeError.
void checkAnimatorController(AnimatorController& controller);

}  // namespace engine
