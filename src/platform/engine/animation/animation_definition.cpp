/*
 * Builds the tables of a state machine from calls that name their parts, turning names into
 * indices as it goes. Layers, states and parameters must therefore exist before the calls that
 * refer to them. Transitions and events lie in flat arrays cut into groups, so an insertion also
 * shifts the ranges of the groups behind it. Checks come before the first change to the tables, so
 * a failed call leaves nothing but its text in mistakes_.
 */
#include "platform/engine/animation/animation_definition.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/core/time.h"

namespace engine {

// walkBegin_ has one entry more than there are groups, so that group g ends where g + 1 begins; at
// first the only group is that of layer 0's transitions from any state.
AnimationDefinition::AnimationDefinition()
    : layers_{Layer{"Base Layer", kBaseLayerWeight, -1}}, walkBegin_{0, 0} {}

bool AnimationDefinition::mistake(std::string text) {
  mistakes_.push_back(std::move(text));
  return false;
}

int AnimationDefinition::parameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The name of a trigger gives -1 just as an unknown name does.
AnimationParameterId AnimationDefinition::boolId(std::string_view name) const {
  const int p = parameterIndex(name);
  return {p >= 0 && !parameters_[p].isTrigger ? p : -1};
}

int AnimationDefinition::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < stateNames_.size(); ++i) {
    if (stateNames_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool AnimationDefinition::addBool(std::string name, bool initial) {
  if (parameterIndex(name) >= 0) return mistake(fmt::format(" already has a parameter {}", name));
  // Grows in step with initialValues_, since one index serves both.
  parameters_.push_back({std::move(name), false});
  initialValues_.push_back(initial ? 1 : 0);
  return true;
}

bool AnimationDefinition::addTrigger(std::string name) {
  if (parameterIndex(name) >= 0) return mistake(fmt::format(" already has a parameter {}", name));
  parameters_.push_back({std::move(name), true});
  initialValues_.push_back(0);
  return true;
}

int AnimationDefinition::addLayer(std::string name, float weight) {
  layers_.push_back({std::move(name), std::clamp(weight, 0.f, 1.f), -1});
  walkBegin_.push_back(walkBegin_.back());  // its transitions from any state: none yet
  return static_cast<int>(layers_.size()) - 1;
}

bool AnimationDefinition::addState(std::string name, float clipSeconds, bool loop, int layer) {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
    return mistake(fmt::format(" has no layer {} (addState)", layer));
  }
  if (stateIndex(name) >= 0) return mistake(fmt::format(" already has a state {}", name));
  // The negated comparison refuses NaN along with zero and negative lengths.
  if (!(clipSeconds > 0.f)) return mistake(fmt::format(": state {} needs a clip longer than 0 s", name));
  // Its transitions, none yet, come after those of the states before it and before any state's.
  const size_t group = states_.size();
  // With two states and one layer, {0, 1, 1, 2} becomes {0, 1, 1, 1, 2}: the new group 2 is empty
  // and the any-state group moves from 2 to 3, keeping its transition.
  walkBegin_.insert(walkBegin_.begin() + static_cast<std::ptrdiff_t>(group), walkBegin_[group]);
  states_.push_back({Time::toNs(clipSeconds), static_cast<uint32_t>(events_.size()), 0, layer, loop});
  stateNames_.push_back(std::move(name));
  if (layers_[layer].firstState < 0) layers_[layer].firstState = static_cast<int>(states_.size()) - 1;
  return true;
}

bool AnimationDefinition::addTransition(std::string_view from, std::string_view to,
                                        std::vector<AnimationCondition> when) {
  const int f = from == kAnyState ? -1 : stateIndex(from);
  const int t = stateIndex(to);
  if ((f < 0 && from != kAnyState) || t < 0) {
    return mistake(fmt::format(" has no state {}", t < 0 ? to : from));
  }
  if (f >= 0 && states_[f].layer != states_[t].layer) {
    return mistake(fmt::format(": states {} and {} are on different layers", from, to));
  }
  // Collected aside first, so that an unknown parameter halfway through leaves no stray conditions
  // in conditions_.
  std::vector<Condition> conditions;
  for (const AnimationCondition& c : when) {
    const int p = parameterIndex(c.parameter);
    if (p < 0) return mistake(fmt::format(" has no parameter {}", c.parameter));
    const bool trigger = parameters_[p].isTrigger;
    // A trigger is wanted set, whatever value the caller gave.
    conditions.push_back({static_cast<uint32_t>(p), static_cast<char>(trigger || c.value), trigger});
  }
  const size_t group = f >= 0 ? static_cast<size_t>(f) : anyStateGroup(states_[t].layer);
  const Transition transition{t, static_cast<uint32_t>(conditions_.size()),
                              static_cast<uint32_t>(conditions.size())};
  conditions_.insert(conditions_.end(), conditions.begin(), conditions.end());
  // Inserting at the group's end keeps the order of adding. For the first transition out of state
  // 0 of two, {0, 0, 0, 0} becomes {0, 1, 1, 1}: each boundary after the group moves up by one.
  transitions_.insert(transitions_.begin() + walkBegin_[group + 1], transition);
  for (size_t g = group + 1; g < walkBegin_.size(); ++g) ++walkBegin_[g];
  return true;
}

bool AnimationDefinition::addEvent(std::string_view state, float atSeconds, std::string operation) {
  const int s = stateIndex(state);
  if (s < 0) return mistake(fmt::format(" has no state {}", state));
  State& st = states_[s];
  int64_t at = Time::toNs(atSeconds);
  if (!(atSeconds >= 0.f) || at > st.clipNs) {
    return mistake(
        fmt::format(": event {} at {} s lies outside the clip of {}", operation, atSeconds, state));
  }
  if (st.loop && at == st.clipNs) at = 0;  // the end of a loop is the start of the next
  const auto first = events_.begin() + st.firstEvent;
  // Finds the place after events of the same time, so ties stay in the order they were added.
  const auto pos = std::upper_bound(first, first + st.eventCount, at,
                                    [](int64_t v, const Event& e) { return v < e.atNs; });
  const auto ordinal = static_cast<uint32_t>(events_.size());
  // Taken before the insertion, which can invalidate pos.
  const auto index = static_cast<uint32_t>(pos - events_.begin());
  events_.insert(pos, Event{at, ordinal, std::move(operation)});
  ++st.eventCount;
  for (State& other : states_) {
    // An empty state can start at this same index, so equal starts move too; the event's own state
    // keeps its start, as its range has grown instead.
    if (&other != &st && other.firstEvent >= index) ++other.firstEvent;
  }
  return true;
}

}  // namespace engine
