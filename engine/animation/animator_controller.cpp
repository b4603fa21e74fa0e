/*
 * Turns an animator controller read from JSON into one that can be run by index instead of by
 * name. checkAnimatorController drives it all: parameters first, then states, then transitions,
 * because each stage looks things up in the ones before it. The helpers fill the prepared fields
 * in place and throw DecodeError with a path such as "/transitions/2/conditions/0/test" at the
 * first mistake, so a controller that failed is left partly prepared. The lookups return -1 for an
 * unknown name, and the helpers turn that into an error listing the names that exist.
 */
#include "engine/animation/animator_controller.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/json_excerpt.h"

namespace engine {

namespace {

std::string found(const nlohmann::json& value) { return value.is_null() ? "nothing" : jsonExcerpt(value); }

ParameterKind parameterKind(const std::string& type, const std::string& at) {
  if (type == "bool") return ParameterKind::boolean;
  if (type == "trigger") return ParameterKind::trigger;
  if (type == "integer") return ParameterKind::integer;
  if (type == "float") return ParameterKind::number;
  throw DecodeError{at, "bool, trigger, integer or float, found \"" + type + "\""};
}

// Resolves the type first, because which JSON values the default may hold depends on it. A default
// that was left out keeps the false or zero the struct starts with.
void prepareParameter(ControllerParameter& parameter, const std::string& at) {
  parameter.kind = parameterKind(parameter.type, at + "/type");
  const nlohmann::json& value = parameter.initial.value;
  if (value.is_null()) return;
  switch (parameter.kind) {
    case ParameterKind::boolean:
    // A trigger's default is a flag like a bool's, so both share initialFlag.
    case ParameterKind::trigger:
      if (!value.is_boolean())
        throw DecodeError{at + "/default",
                          "true or false for a " + parameter.type + ", found " + found(value)};
      parameter.initialFlag = value.get<bool>();
      break;
    case ParameterKind::integer: {
      // An unsigned value above the 64-bit signed range would wrap if read as signed.
      const bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                            : value.is_number_integer() &&
                                  value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                  value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
      // 2147483648 is stored unsigned and fails against 2147483647, while -2147483648 just passes.
      // 3.0 is refused too, since JSON values written with a fraction are not integers to the
      // library.
      if (!fits) throw DecodeError{at + "/default", "a 32-bit integer, found " + found(value)};
      parameter.initialInteger = value.get<std::int32_t>();
      break;
    }
    case ParameterKind::number:
      // The range is tested as a double, before narrowing: 1e39 is a valid double but above the
      // largest float, about 3.4e38.
      if (!value.is_number() || std::abs(value.get<double>()) > std::numeric_limits<float>::max())
        throw DecodeError{at + "/default", "a number a float can hold, found " + found(value)};
      parameter.initialNumber = value.get<float>();
      break;
  }
}

// Needs the parameters to be prepared already, because the parameter's kind decides which tests
// are allowed. Bool and trigger conditions return from the switch and leave `value` unread; the
// two numeric kinds go on to the comparisons below it.
void prepareCondition(const AnimatorController& controller, TransitionCondition& condition,
                      const std::string& at) {
  condition.parameterIndex = controller.findParameter(condition.parameter);
  if (condition.parameterIndex < 0) {
    std::string names;
    for (const ControllerParameter& p : controller.parameters) names += (names.empty() ? "" : ", ") + p.name;
    throw DecodeError{at + "/parameter",
                      "a parameter of the controller (" + names + "), found \"" + condition.parameter + "\""};
  }
  const ControllerParameter& parameter =
      controller.parameters[static_cast<std::size_t>(condition.parameterIndex)];
  const std::string& test = condition.test;
  switch (parameter.kind) {
    case ParameterKind::boolean:
      if (test == "true")
        condition.compiledTest = ConditionTest::isTrue;
      else if (test == "false")
        condition.compiledTest = ConditionTest::isFalse;
      else
        throw DecodeError{at + "/test",
                          "true or false for bool " + parameter.name + ", found \"" + test + "\""};
      return;
    case ParameterKind::trigger:
      if (test != "set")
        throw DecodeError{at + "/test", "set for trigger " + parameter.name + ", found \"" + test + "\""};
      condition.compiledTest = ConditionTest::isSet;
      return;
    case ParameterKind::integer:
    case ParameterKind::number:
      break;
  }
  if (test == "greater")
    condition.compiledTest = ConditionTest::greater;
  else if (test == "less")
    condition.compiledTest = ConditionTest::less;
  else if (test == "equal")
    condition.compiledTest = ConditionTest::equal;
  else if (test == "notEqual")
    condition.compiledTest = ConditionTest::notEqual;
  else
    throw DecodeError{at + "/test", "greater, less, equal or notEqual for " + parameter.type + " " +
                                        parameter.name + ", found \"" + test + "\""};
  if (parameter.kind == ParameterKind::integer) {
    // 16777216 is 2 to the 24th, the limit up to which a float holds every whole number, so the
    // cast below is exact. 2.5 fails the first test, as does NaN, which is unequal to itself;
    // infinity passes the first and fails the second.
    if (std::trunc(condition.value) != condition.value || std::abs(condition.value) > 16777216.0f)
      throw DecodeError{at + "/value", fmt::format("a whole number for integer {}, found {}", parameter.name,
                                                   condition.value)};
    condition.integerValue = static_cast<std::int32_t>(condition.value);
  }
}

std::int32_t stateIndex(const AnimatorController& controller, const std::string& name,
                        const std::string& at) {
  const std::int32_t index = controller.findState(name);
  if (index >= 0) return index;
  std::string names;
  for (const ControllerState& s : controller.states) names += (names.empty() ? "" : ", ") + s.name;
  throw DecodeError{at, "a state of the controller (" + names + "), found \"" + name + "\""};
}

// Returns the path's place in targetPaths, adding it at the end when it is new. Entries are only
// appended, so indices handed out earlier stay right. With tracks "arm", "leg" in one clip and
// "leg", "head" in the next, the states get 0, 1 and 1, 2.
std::int32_t targetIndex(AnimatorController& controller, const std::string& path) {
  for (std::size_t i = 0; i < controller.targetPaths.size(); ++i)
    if (controller.targetPaths[i] == path) return static_cast<std::int32_t>(i);
  controller.targetPaths.push_back(path);
  return static_cast<std::int32_t>(controller.targetPaths.size() - 1);
}

}  // namespace

// Checks only the shape of the value, because the parameter's type may not be known yet at this
// point; prepareParameter matches the two later.
void Codec<ParameterDefault>::decode(const nlohmann::json& j, DecodeContext&, ParameterDefault& out) {
  if (!j.is_boolean() && !j.is_number())
    throw DecodeError{"", "true, false or a number, found " + jsonExcerpt(j)};
  out.value = j;
}

// Gives the first match, which the duplicate check in checkAnimatorController relies on.
std::int32_t AnimatorController::findParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t AnimatorController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<std::int32_t>(i);
  return -1;
}

void checkAnimatorController(AnimatorController& controller) {
  for (std::size_t i = 0; i < controller.parameters.size(); ++i) {
    ControllerParameter& parameter = controller.parameters[i];
    const std::string at = fmt::format("/parameters/{}", i);
    if (parameter.name.empty()) throw DecodeError{at + "/name", "a parameter name"};
    // The lookup finds the earliest holder of a name, so a repeat shows as a different index: with
    // "speed", "jump", "speed", the third entry finds 0 instead of 2.
    if (controller.findParameter(parameter.name) != static_cast<std::int32_t>(i))
      throw DecodeError{at + "/name",
                        "a name no other parameter has, found \"" + parameter.name + "\" again"};
    prepareParameter(parameter, at);
  }

  if (controller.states.empty()) throw DecodeError{"/states", "at least one state"};
  // The derived lists are emptied before they are filled, here and further down, so running the
  // check again does not append everything twice.
  controller.targetPaths.clear();
  for (std::size_t i = 0; i < controller.states.size(); ++i) {
    ControllerState& state = controller.states[i];
    const std::string at = fmt::format("/states/{}/name", i);
    // "any" is reserved: a transition's `from` with that word means every state, so a state of
    // that name could not be told apart.
    if (state.name.empty() || state.name == ControllerTransition::anyState)
      throw DecodeError{at, "a state name other than \"\" and \"any\", found \"" + state.name + "\""};
    if (controller.findState(state.name) != static_cast<std::int32_t>(i))
      throw DecodeError{at, "a name no other state has, found \"" + state.name + "\" again"};
    state.trackTargets.clear();
    state.outgoing.clear();
    if (state.clip)
      for (const ClipTrack& track : state.clip->tracks)
        state.trackTargets.push_back(targetIndex(controller, track.path));
  }
  // Index 0 exists, since an empty state list was refused above.
  controller.startState = controller.start.empty() ? 0 : stateIndex(controller, controller.start, "/start");

  controller.anyStateTransitions.clear();
  for (std::size_t i = 0; i < controller.transitions.size(); ++i) {
    ControllerTransition& transition = controller.transitions[i];
    const std::string at = fmt::format("/transitions/{}", i);
    // From here on -1 in fromState means any state, so it must not be used as an index without
    // testing fromAny first.
    const bool fromAny = transition.from == ControllerTransition::anyState;
    transition.fromState = fromAny ? -1 : stateIndex(controller, transition.from, at + "/from");
    transition.toState = stateIndex(controller, transition.to, at + "/to");
    if (transition.blend < 0)
      throw DecodeError{at + "/blend", fmt::format("0 or more seconds, found {}", transition.blend)};
    if (transition.hasExitTime()) {
      if (fromAny) throw DecodeError{at + "/exitTime", "no exit time on a transition from any state"};
      // An exit time is a fraction of the source clip's length, so it has no meaning without a
      // clip.
      if (!controller.states[static_cast<std::size_t>(transition.fromState)].clip)
        throw DecodeError{at + "/exitTime",
                          "no exit time from state " + transition.from + ", which plays no clip"};
    } else if (transition.conditions.empty()) {
      throw DecodeError{
          at, "conditions or an exit time (a transition with neither would fire at once, every frame)"};
    }
    for (std::size_t c = 0; c < transition.conditions.size(); ++c)
      prepareCondition(controller, transition.conditions[c], fmt::format("{}/conditions/{}", at, c));
    // Transitions are visited in list order, so both kinds of index list keep that order.
    const auto index = static_cast<std::int32_t>(i);
    if (fromAny)
      controller.anyStateTransitions.push_back(index);
    else
      controller.states[static_cast<std::size_t>(transition.fromState)].outgoing.push_back(index);
  }
}

}  // namespace engine
