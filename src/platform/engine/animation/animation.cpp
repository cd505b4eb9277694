/*
 * Plays a shared, read-only definition while keeping the changing part, parameter values and each
 * layer's place in its clip, in the controller. Set-up calls go through edit, which makes a
 * private copy when needed, and then catchUp, which brings values_ and layers_ level with the
 * definition. Changes to parameters, states and transitions raise version_, and onFrame uses it to
 * skip layers whose transitions cannot have begun to hold. For the others it calls takeTransition,
 * then advances the clip and fires the events passed. Event operations may change or destroy the
 * controller, so state is read again after them.
 */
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

AnimationDefinition& AnimationController::edit() {
  // Copy on first change: a definition given by setDefinition may be played by other controllers,
  // so it is duplicated before being altered. own_ is the writable pointer to the object
  // definition_ holds, and stays valid while definition_ keeps it.
  if (!own_) {
    auto copy = definition_ ? std::make_shared<AnimationDefinition>(*definition_)
                            : std::make_shared<AnimationDefinition>();
    copy->mistakes_.clear();  // reported when the definition was given
    own_ = copy.get();
    definition_ = std::move(copy);
  }
  return *own_;
}

void AnimationController::catchUp() {
  const AnimationDefinition& d = *definition_;
  for (const std::string& m : d.mistakes_) log().errorf("AnimationController of {}{}", object().path(), m);
  // Cleared once logged, or the next set-up call would report the same mistakes again.
  if (own_) own_->mistakes_.clear();
  // Appends just the parameters that values_ lacks, so existing ones keep their current values.
  // With two values held and three parameters defined, the copy starts at position 2 and adds the
  // third.
  values_.append(d.initialValues_, values_.size());
  for (size_t i = layers_.size(); i < d.layers_.size(); ++i) layers_.push_back({0, 0, d.layers_[i].weight});
  // A layer can exist before its first state does; it stays at -1, and onFrame passes over it,
  // until a state is added.
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].state < 0) layers_[i].state = d.layers_[i].firstState;
  }
}

void AnimationController::addBool(std::string name, bool initial) {
  const bool added = edit().addBool(std::move(name), initial);
  catchUp();
  if (added) changed();
}

void AnimationController::addTrigger(std::string name) {
  const bool added = edit().addTrigger(std::move(name));
  catchUp();
  if (added) changed();
}

int AnimationController::addLayer(std::string name, float weight) {
  const int layer = edit().addLayer(std::move(name), weight);
  // No changed() is needed for a layer: it starts with quietVersion 0 while version_ starts at 1,
  // so its transitions are examined the first time it has a state.
  catchUp();
  return layer;
}

void AnimationController::addState(std::string name, float clipSeconds, bool loop, int layer) {
  const bool added = edit().addState(std::move(name), clipSeconds, loop, layer);
  catchUp();
  if (added) changed();
}

void AnimationController::addTransition(std::string_view from, std::string_view to,
                                        std::vector<AnimationCondition> when) {
  const bool added = edit().addTransition(from, to, std::move(when));
  catchUp();
  if (added) changed();
}

void AnimationController::addEvent(std::string_view state, float atSeconds, std::string operation) {
  edit().addEvent(state, atSeconds, std::move(operation));
  catchUp();
}

void AnimationController::setDefinition(std::shared_ptr<const AnimationDefinition> definition) {
  if (!definition) {
    log().errorf("AnimationController of {} was given no definition", object().path());
    return;
  }
  definition_ = std::move(definition);
  // The private copy is no longer what is played, so the next set-up call must make a new one.
  // Values, layers and reported events all index into the old definition and are dropped before
  // catchUp fills them afresh.
  own_ = nullptr;
  values_.clear();
  layers_.clear();
  reportedMissing_.clear();
  catchUp();
  changed();
}

// ---------------------------------------------------------------- parameters

int AnimationController::parameter(std::string_view name, bool wantTrigger, std::string_view use) const {
  const int p = definition_ ? definition_->parameterIndex(name) : -1;
  if (p < 0) {
    log().errorf("AnimationController of {} has no parameter {} ({})", object().path(), name, use);
  } else if (definition_->parameters_[p].isTrigger != wantTrigger) {
    log().errorf("AnimationController of {}: {} is not a {} parameter ({})", object().path(), name,
                 wantTrigger ? "trigger" : "bool", use);
    return -1;
  }
  return p;
}

bool AnimationController::hasParameter(std::string_view name) const {
  return definition_ && definition_->parameterIndex(name) >= 0;
}

AnimationController::ParameterId AnimationController::boolId(std::string_view name,
                                                             std::string_view use) const {
  return {parameter(name, false, use)};
}

void AnimationController::assignBool(int index, bool value) {
  // Setting the value already held returns before changed(), so a caller may repeat it every frame
  // without waking the layers.
  if (index < 0 || values_[index] == static_cast<char>(value)) return;
  values_[index] = static_cast<char>(value);
  changed();
}

void AnimationController::setBool(std::string_view name, bool value) {
  assignBool(parameter(name, false, "setBool"), value);
}

void AnimationController::setBool(ParameterId id, bool value) {
  // An id may come from another definition, so its index is checked against this controller's
  // values; the id of a trigger is ignored.
  if (id.index < 0 || static_cast<size_t>(id.index) >= values_.size()) return;
  if (!definition_->parameters_[id.index].isTrigger) assignBool(id.index, value);
}

bool AnimationController::getBool(std::string_view name) const {
  const int p = parameter(name, false, "getBool");
  return p >= 0 && values_[p];
}

void AnimationController::setTrigger(std::string_view name) {
  const int p = parameter(name, true, "setTrigger");
  if (p < 0 || values_[p]) return;
  // Stays set until a transition that depends on it is taken or resetTrigger clears it.
  values_[p] = 1;
  changed();
}

void AnimationController::resetTrigger(std::string_view name) {
  const int p = parameter(name, true, "resetTrigger");
  if (p < 0 || !values_[p]) return;
  values_[p] = 0;
  changed();
}

bool AnimationController::isTriggerSet(std::string_view name) const {
  const int p = parameter(name, true, "isTriggerSet");
  return p >= 0 && values_[p];
}

// ---------------------------------------------------------------- layers and playback

bool AnimationController::checkLayer(int layer, std::string_view use) const {
  if (layer >= 0 && layer < layerCount()) return true;
  log().errorf("AnimationController of {} has no layer {} ({})", object().path(), layer, use);
  return false;
}

void AnimationController::setLayerWeight(int layer, float weight) {
  if (!checkLayer(layer, "setLayerWeight")) return;
  // NaN is handled apart because std::clamp would pass it through, and the weight test in
  // fireEvents would then let events fire.
  layers_[layer].weight = std::isnan(weight) ? 0.f : std::clamp(weight, 0.f, 1.f);
}

float AnimationController::layerWeight(int layer) const {
  if (!checkLayer(layer, "layerWeight")) return 0.f;
  return layers_[layer].weight;
}

std::string_view AnimationController::currentState(int layer) const {
  if (!checkLayer(layer, "currentState") || layers_[layer].state < 0) return {};
  return definition_->stateNames_[layers_[layer].state];
}

double AnimationController::stateTime(int layer) const {
  if (!checkLayer(layer, "stateTime")) return 0.0;
  return Time::toSeconds(layers_[layer].timeNs);
}

// Transitions are stored grouped, and walkBegin_ holds where each group begins: with offsets 0, 2,
// 5, group 1 is transitions 2 to 4. The state's own group is searched first, then its layer's
// any-state group, and the first whose conditions all hold is taken.
void AnimationController::takeTransition(Playing& layer, int layerIndex) {
  const AnimationDefinition& d = *definition_;
  const AnimationDefinition::Transition* const walk = d.transitions_.data();
  auto holds = [&](const AnimationDefinition::Transition& t) {
    const AnimationDefinition::Condition* c = d.conditions_.data() + t.firstCondition;
    for (const auto* end = c + t.conditionCount; c != end; ++c) {
      if (values_[c->parameter] != c->wanted) return false;
    }
    return true;
  };
  const AnimationDefinition::Transition* chosen = nullptr;
  const auto own = static_cast<size_t>(layer.state);
  for (uint32_t i = d.walkBegin_[own]; i < d.walkBegin_[own + 1]; ++i) {
    if (holds(walk[i])) {
      chosen = walk + i;
      break;
    }
  }
  if (!chosen) {
    const size_t any = d.anyStateGroup(layerIndex);
    for (uint32_t i = d.walkBegin_[any]; i < d.walkBegin_[any + 1]; ++i) {
      if (walk[i].to != layer.state && holds(walk[i])) {
        chosen = walk + i;
        break;
      }
    }
  }
  if (!chosen) {
    // Remembers the fruitless search, so onFrame skips this layer until its state or version_
    // differs.
    layer.quietState = layer.state;
    layer.quietVersion = version_;
    return;
  }
  const AnimationDefinition::Condition* c = d.conditions_.data() + chosen->firstCondition;
  for (const auto* end = c + chosen->conditionCount; c != end; ++c) {
    // Taking the transition uses up its triggers. Layers are stepped in index order, so a trigger
    // spent by layer 0 is already clear when layer 1 looks in the same frame.
    if (c->isTrigger && values_[c->parameter]) {
      values_[c->parameter] = 0;
      changed();
    }
  }
  // A transition back into the same state starts its clip again on every frame its conditions hold.
  layer.quietVersion = 0;
  layer.state = chosen->to;
  layer.timeNs = 0;
  layer.atStart = true;
}

bool AnimationController::fire(size_t event) {
  // A weak handle, since an operation called below may destroy this controller.
  Ref<Component> self(this);
  const AnimationDefinition::Event& e = definition_->events_[event];
  // The targets are collected before any call, because an operation may add or remove components
  // of the object while they are being walked.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object().components()) {
    if (c->typeInfo().op(e.operation)) targets.emplace_back(c.get());
  }
  // The error is logged once for each event, not on every loop of its clip.
  if (targets.empty() && (e.ordinal >= reportedMissing_.size() || !reportedMissing_[e.ordinal])) {
    reportedMissing_.resize(std::max(reportedMissing_.size(), definition_->events_.size()));
    reportedMissing_[e.ordinal] = true;
    log().errorf("AnimationController of {}: no component has the operation {}", object().path(),
                 e.operation);
  }
  const std::string operation = e.operation;  // the event may go away with a change of the set-up
  for (auto& ref : targets) {
    if (Component* c = ref.get()) c->invoke(operation);
    // self is tested first, as object() may not be touched once the controller is gone. On false
    // the callers return without using members again.
    if (!self || object().isPendingDestroy()) return false;
  }
  return true;
}

bool AnimationController::fireEvents(int state, int64_t fromNs, int64_t toNs, bool includeFrom) {
  // Read again after each event, whose operation may change the set-up.
  for (uint32_t i = 0; i < definition_->states_[state].eventCount; ++i) {
    const AnimationDefinition::State& st = definition_->states_[state];
    const int64_t at = definition_->events_[st.firstEvent + i].atNs;
    // Leaving out the start keeps an event from firing twice: a step ending at 0.6 s fires the
    // event at 0.6, and the next step, starting there, does not.
    if (at > toNs || at < fromNs || (at == fromNs && !includeFrom)) continue;
    // Looked up for each event, so a weight changed by an earlier event's operation already
    // counts.
    if (layers_[st.layer].weight <= 0.f) continue;
    if (!fire(st.firstEvent + i)) return false;
  }
  return true;
}

void AnimationController::onFrame() {
  int64_t dt = world().time().scaledDeltaNs();
  // A negative speed counts as 0, which holds the clip still while transitions are still taken.
  if (speed != 1.f) dt = static_cast<int64_t>(std::llround(static_cast<double>(dt) * std::max(0.f, speed)));
  // fireEvents answers false once an event has destroyed this controller, so no handle is needed here.
  for (size_t li = 0; li < layers_.size(); ++li) {
    Playing& layer = layers_[li];
    if (layer.state < 0) continue;
    // Most frames a layer holds its state with nothing changed: that test is made here, without a call.
    if (layer.state != layer.quietState || layer.quietVersion != version_) {
      takeTransition(layer, static_cast<int>(li));
    }
    if (dt <= 0) continue;
    // From here layers_ is indexed anew each time instead of using the reference above: an event's
    // operation may add a layer and move the vector's storage.
    const int s = layers_[li].state;
    const int64_t clip = definition_->states_[s].clipNs;
    const int64_t t = layers_[li].timeNs;
    if (!definition_->states_[s].loop) {
      // A clip played once stops at its length. On later frames end equals t and atStart is false,
      // so its events do not fire again. The new time is stored before the events run, so their
      // operations see it and a change of set-up they make is not overwritten.
      const int64_t end = std::min(t + dt, clip);
      const bool includeFrom = layers_[li].atStart;
      layers_[li].timeNs = end;
      layers_[li].atStart = false;
      if (end > t || includeFrom) {
        if (!fireEvents(s, t, end, includeFrom)) return;
      }
      continue;
    }
    // The step is cut at each clip end. With a 1 s clip at 0.9 and a step of 0.3, the first piece
    // runs to 1.0 and wraps, and the second runs from 0 to 0.2, firing an event at 0 on the way.
    int64_t from = t;
    int64_t left = dt;
    for (int loops = 0; left > 0 && loops < kMaxLoopsPerFrame; ++loops) {
      const int64_t segEnd = std::min(from + left, clip);
      left -= segEnd - from;
      const bool includeFrom = layers_[li].atStart;
      // Landing exactly on the end also wraps: time becomes 0 with atStart set, and the next frame
      // fires the events at 0.
      const bool wrapped = segEnd >= clip;
      layers_[li].timeNs = wrapped ? 0 : segEnd;
      layers_[li].atStart = wrapped;
      // Events of a looping clip lie before its end, so the end belongs to the next loop's start.
      if (definition_->states_[s].eventCount > 0 &&
          !fireEvents(s, from, std::min(segEnd, clip - 1), includeFrom)) {
        return;
      }
      if (layers_[li].state != s) break;  // an event changed what plays
      from = 0;
    }
    // Time beyond the loop limit moves the clip without firing events. A 10 ms clip at 0 with a
    // step of 1005 ms plays 64 loops, leaving 365 ms, and so stands at 5 ms.
    if (left > 0 && layers_[li].state == s) layers_[li].timeNs = left % clip;
  }
}

}  // namespace engine
