#include "platform/engine/animation/animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/core/world.h"

namespace engine {

namespace {

// Clips looping more often than this within one frame fire only this many loops of events.
constexpr int kMaxLoopsPerFrame = 64;

}  // namespace

// ---------------------------------------------------------------- set-up

void AnimationController::addBool(std::string name, bool initial) {
  if (hasParameter(name)) {
    log().errorf("AnimationController of {} already has a parameter {}", object().path(), name);
    return;
  }
  parameters_.push_back({std::move(name), false, initial});
  changed();
}

void AnimationController::addTrigger(std::string name) {
  if (hasParameter(name)) {
    log().errorf("AnimationController of {} already has a parameter {}", object().path(), name);
    return;
  }
  parameters_.push_back({std::move(name), true, false});
  changed();
}

int AnimationController::addLayer(std::string name, float weight) {
  layers_.push_back({std::move(name), std::clamp(weight, 0.f, 1.f), -1, 0, true});
  return static_cast<int>(layers_.size()) - 1;
}

void AnimationController::addState(std::string name, float clipSeconds, bool loop, int layer) {
  if (!checkLayer(layer, "addState")) return;
  if (stateIndex(name) >= 0) {
    log().errorf("AnimationController of {} already has a state {}", object().path(), name);
    return;
  }
  if (!(clipSeconds > 0.f)) {
    log().errorf("AnimationController of {}: state {} needs a clip longer than 0 s", object().path(), name);
    return;
  }
  states_.push_back({std::move(name), layer, Time::toNs(clipSeconds), loop, {}});
  if (layers_[layer].state < 0) layers_[layer].state = static_cast<int>(states_.size()) - 1;
  changed();
}

void AnimationController::addTransition(std::string_view from, std::string_view to,
                                        std::vector<AnimationCondition> when) {
  int f = from == kAnyState ? -1 : stateIndex(from);
  int t = stateIndex(to);
  if ((f < 0 && from != kAnyState) || t < 0) {
    log().errorf("AnimationController of {} has no state {}", object().path(), t < 0 ? to : from);
    return;
  }
  if (f >= 0 && states_[f].layer != states_[t].layer) {
    log().errorf("AnimationController of {}: states {} and {} are on different layers", object().path(), from,
                 to);
    return;
  }
  Transition tr{f, t, {}};
  for (const AnimationCondition& c : when) {
    auto it = std::find_if(parameters_.begin(), parameters_.end(),
                           [&](const Parameter& p) { return p.name == c.parameter; });
    if (it == parameters_.end()) {
      log().errorf("AnimationController of {} has no parameter {}", object().path(), c.parameter);
      return;
    }
    tr.conditions.emplace_back(static_cast<int>(it - parameters_.begin()), c.value);
  }
  transitions_.push_back(std::move(tr));
  changed();
}

void AnimationController::addEvent(std::string_view state, float atSeconds, std::string operation) {
  int s = stateIndex(state);
  if (s < 0) {
    log().errorf("AnimationController of {} has no state {}", object().path(), state);
    return;
  }
  State& st = states_[s];
  int64_t at = Time::toNs(atSeconds);
  if (!(atSeconds >= 0.f) || at > st.clipNs) {
    log().errorf("AnimationController of {}: event {} at {} s lies outside the clip of {}", object().path(),
                 operation, atSeconds, state);
    return;
  }
  if (st.loop && at == st.clipNs) at = 0;  // the end of a loop is the start of the next
  auto pos = std::upper_bound(st.events.begin(), st.events.end(), at,
                              [](int64_t v, const Event& e) { return v < e.atNs; });
  st.events.insert(pos, Event{at, std::move(operation), false});
}

// ---------------------------------------------------------------- parameters

const AnimationController::Parameter* AnimationController::parameter(std::string_view name, bool wantTrigger,
                                                                     std::string_view use) const {
  for (const Parameter& p : parameters_) {
    if (p.name != name) continue;
    if (p.isTrigger == wantTrigger) return &p;
    log().errorf("AnimationController of {}: {} is not a {} parameter ({})", object().path(), name,
                 wantTrigger ? "trigger" : "bool", use);
    return nullptr;
  }
  log().errorf("AnimationController of {} has no parameter {} ({})", object().path(), name, use);
  return nullptr;
}

AnimationController::Parameter* AnimationController::parameter(std::string_view name, bool wantTrigger,
                                                               std::string_view use) {
  return const_cast<Parameter*>(std::as_const(*this).parameter(name, wantTrigger, use));
}

bool AnimationController::hasParameter(std::string_view name) const {
  return std::any_of(parameters_.begin(), parameters_.end(),
                     [&](const Parameter& p) { return p.name == name; });
}

AnimationController::ParameterId AnimationController::boolId(std::string_view name,
                                                             std::string_view use) const {
  const Parameter* p = parameter(name, false, use);
  return {p ? static_cast<int>(p - parameters_.data()) : -1};
}

void AnimationController::assignBool(Parameter* p, bool value) {
  if (!p || p->value == value) return;
  p->value = value;
  changed();
}

void AnimationController::setBool(std::string_view name, bool value) {
  assignBool(parameter(name, false, "setBool"), value);
}

void AnimationController::setBool(ParameterId id, bool value) {
  if (id.index < 0 || static_cast<size_t>(id.index) >= parameters_.size()) return;
  Parameter& p = parameters_[static_cast<size_t>(id.index)];
  if (!p.isTrigger) assignBool(&p, value);
}

bool AnimationController::getBool(std::string_view name) const {
  const Parameter* p = parameter(name, false, "getBool");
  return p && p->value;
}

void AnimationController::setTrigger(std::string_view name) {
  Parameter* p = parameter(name, true, "setTrigger");
  if (!p || p->value) return;
  p->value = true;
  changed();
}

void AnimationController::resetTrigger(std::string_view name) {
  Parameter* p = parameter(name, true, "resetTrigger");
  if (!p || !p->value) return;
  p->value = false;
  changed();
}

bool AnimationController::isTriggerSet(std::string_view name) const {
  const Parameter* p = parameter(name, true, "isTriggerSet");
  return p && p->value;
}

// ---------------------------------------------------------------- layers and playback

bool AnimationController::checkLayer(int layer, std::string_view use) const {
  if (layer >= 0 && layer < layerCount()) return true;
  log().errorf("AnimationController of {} has no layer {} ({})", object().path(), layer, use);
  return false;
}

void AnimationController::setLayerWeight(int layer, float weight) {
  if (!checkLayer(layer, "setLayerWeight")) return;
  layers_[layer].weight = std::isnan(weight) ? 0.f : std::clamp(weight, 0.f, 1.f);
}

float AnimationController::layerWeight(int layer) const {
  if (!checkLayer(layer, "layerWeight")) return 0.f;
  return layers_[layer].weight;
}

int AnimationController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string_view AnimationController::currentState(int layer) const {
  if (!checkLayer(layer, "currentState") || layers_[layer].state < 0) return {};
  return states_[layers_[layer].state].name;
}

double AnimationController::stateTime(int layer) const {
  if (!checkLayer(layer, "stateTime")) return 0.0;
  return Time::toSeconds(layers_[layer].timeNs);
}

void AnimationController::takeTransition(Layer& layer, int layerIndex) {
  auto holds = [&](const Transition& t) {
    return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) {
      const Parameter& p = parameters_[c.first];
      return p.isTrigger ? p.value : p.value == c.second;
    });
  };
  const Transition* chosen = nullptr;
  for (const Transition& t : transitions_) {
    if (t.from == layer.state && holds(t)) {
      chosen = &t;
      break;
    }
  }
  if (!chosen) {
    for (const Transition& t : transitions_) {
      if (t.from < 0 && states_[t.to].layer == layerIndex && t.to != layer.state && holds(t)) {
        chosen = &t;
        break;
      }
    }
  }
  if (!chosen) {
    layer.quietState = layer.state;
    layer.quietVersion = version_;
    return;
  }
  for (const auto& c : chosen->conditions) {
    if (parameters_[c.first].isTrigger && parameters_[c.first].value) {
      parameters_[c.first].value = false;
      changed();
    }
  }
  // A transition back into the same state starts its clip again on every frame its conditions hold.
  layer.quietVersion = 0;
  layer.state = chosen->to;
  layer.timeNs = 0;
  layer.atStart = true;
}

bool AnimationController::fire(Event& event) {
  Ref<Component> self(this);
  std::vector<Ref<Component>> targets;
  for (const auto& c : object().components()) {
    if (c->typeInfo().op(event.operation)) targets.emplace_back(c.get());
  }
  if (targets.empty() && !event.reportedMissing) {
    event.reportedMissing = true;
    log().errorf("AnimationController of {}: no component has the operation {}", object().path(),
                 event.operation);
  }
  const std::string operation = event.operation;  // the event may go away with a change of states
  for (auto& ref : targets) {
    if (Component* c = ref.get()) c->invoke(operation);
    if (!self || object().isPendingDestroy()) return false;
  }
  return true;
}

bool AnimationController::fireEvents(int state, int64_t fromNs, int64_t toNs, bool includeFrom) {
  for (size_t i = 0; i < states_[state].events.size(); ++i) {
    const int64_t at = states_[state].events[i].atNs;
    if (at > toNs || at < fromNs || (at == fromNs && !includeFrom)) continue;
    if (layers_[states_[state].layer].weight <= 0.f) continue;
    if (!fire(states_[state].events[i])) return false;
  }
  return true;
}

void AnimationController::onFrame() {
  int64_t dt = world().time().scaledDeltaNs();
  if (speed != 1.f) dt = static_cast<int64_t>(std::llround(static_cast<double>(dt) * std::max(0.f, speed)));
  // fireEvents answers false once an event has destroyed this controller, so no handle is needed here.
  for (size_t li = 0; li < layers_.size(); ++li) {
    Layer& layer = layers_[li];
    if (layer.state < 0) continue;
    // Most frames a layer holds its state with nothing changed: that test is made here, without a call.
    if (layer.state != layer.quietState || layer.quietVersion != version_) {
      takeTransition(layer, static_cast<int>(li));
    }
    if (dt <= 0) continue;
    const int s = layers_[li].state;
    const int64_t clip = states_[s].clipNs;
    const int64_t t = layers_[li].timeNs;
    if (!states_[s].loop) {
      const int64_t end = std::min(t + dt, clip);
      const bool includeFrom = layers_[li].atStart;
      layers_[li].timeNs = end;
      layers_[li].atStart = false;
      if (end > t || includeFrom) {
        if (!fireEvents(s, t, end, includeFrom)) return;
      }
      continue;
    }
    int64_t from = t;
    int64_t left = dt;
    for (int loops = 0; left > 0 && loops < kMaxLoopsPerFrame; ++loops) {
      const int64_t segEnd = std::min(from + left, clip);
      left -= segEnd - from;
      const bool includeFrom = layers_[li].atStart;
      const bool wrapped = segEnd >= clip;
      layers_[li].timeNs = wrapped ? 0 : segEnd;
      layers_[li].atStart = wrapped;
      // Events of a looping clip lie before its end, so the end belongs to the next loop's start.
      if (!states_[s].events.empty() && !fireEvents(s, from, std::min(segEnd, clip - 1), includeFrom)) return;
      if (layers_[li].state != s) break;  // an event changed what plays
      from = 0;
    }
    if (left > 0 && layers_[li].state == s) layers_[li].timeNs = left % clip;
  }
}

}  // namespace engine
