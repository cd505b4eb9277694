#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"

namespace engine {

// One condition of a transition: a bool parameter equal to `value`, or a trigger that is set (a trigger
// is used up by the transition it lets through).
struct AnimationCondition {
  std::string parameter;
  bool value = true;
};

// The animation state machine of an object: bool and trigger parameters, layers with weights, and on
// each layer states that play clips of a given length, looping or once.
//
// Each frame (scaled time), every layer first takes at most one transition out of its current state
// (transitions from that state in the order added, then those from any state; a transition from any
// state never re-enters the state already playing), then moves the clip on. A new state starts its clip
// at 0. A layer starts in its first state.
//
// Clip events: an event at time t of a state calls the operation it names, by name, on every component
// of the controller's object that has one, on the frame the clip's time reaches or passes t, so once per
// loop of a looping clip (an event at 0 fires on entering the state and at every loop's start). Events of a
// layer whose weight is 0 do not fire (nothing of that layer is seen, so its blows do not land); the clip
// still plays on. Layer 0 starts with weight 1, added layers with the weight given.
//
// Set-up of a zombie, for instance:
//   anim.addBool("walk"); anim.addBool("attack");
//   anim.addState("Idle", 2.f); anim.addState("Walk", 1.f); anim.addState("Attack", 1.2f);
//   anim.addTransition("", "Attack", {{"attack", true}});
//   anim.addTransition("Attack", "Idle", {{"attack", false}});
//   anim.addEvent("Attack", 0.6f, "Strike");   // the moment the blow lands
//
// Unknown parameters, states and layers are programming errors: an error line, nothing changes.
class AnimationController final : public Component {
 public:
  static constexpr std::string_view kType = "AnimationController";
  static constexpr std::string_view kAnyState = "";

  float speed = 1.f;  // playback rate of every clip

  // --- set-up
  void addBool(std::string name, bool initial = false);
  void addTrigger(std::string name);
  // A new layer; answers its index. Layer 0 exists from the start.
  int addLayer(std::string name, float weight = 0.f);
  void addState(std::string name, float clipSeconds, bool loop = true, int layer = 0);
  // `from` may be kAnyState. Both states must be on the same layer; every condition must hold.
  void addTransition(std::string_view from, std::string_view to, std::vector<AnimationCondition> when);
  void addEvent(std::string_view state, float atSeconds, std::string operation);

  // --- parameters
  // A bool parameter looked up once, for a caller that sets it every frame. Parameters are never removed,
  // so an id stays good for the controller that gave it.
  struct ParameterId {
    int index = -1;
  };
  bool hasParameter(std::string_view name) const;
  // The id of bool parameter `name`; with an error line naming `use`, an id of none when there is none.
  ParameterId boolId(std::string_view name, std::string_view use = "boolId") const;
  void setBool(std::string_view name, bool value);
  // An id of none (its look-up said why) changes nothing.
  void setBool(ParameterId id, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;

  // --- layers (weights are kept within 0..1)
  int layerCount() const { return static_cast<int>(layers_.size()); }
  void setLayerWeight(int layer, float weight);
  float layerWeight(int layer) const;

  // --- playback
  // Name of the state the layer plays; empty when the layer has none.
  std::string_view currentState(int layer = 0) const;
  // Seconds into the current state's clip (wrapped for a looping clip).
  double stateTime(int layer = 0) const;

 protected:
  void onFrame() override;

 private:
  struct Parameter {
    std::string name;
    bool isTrigger = false;
    bool value = false;
  };
  struct Event {
    int64_t atNs;
    std::string operation;
    bool reportedMissing = false;
  };
  struct State {
    std::string name;
    int layer = 0;
    int64_t clipNs = 0;
    bool loop = true;
    std::vector<Event> events;  // by time
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<std::pair<int, bool>> conditions;  // parameter index, wanted value
  };
  struct Layer {
    std::string name;
    float weight = 0.f;
    int state = -1;
    int64_t timeNs = 0;   // into the clip
    bool atStart = true;  // the clip's time 0 has not been played yet (just entered, or looped)
    // The state and the parameters' version at which no transition held: until either changes, none does.
    int quietState = -1;
    uint64_t quietVersion = 0;
  };

  void assignBool(Parameter* p, bool value);
  Parameter* parameter(std::string_view name, bool wantTrigger, std::string_view use);
  const Parameter* parameter(std::string_view name, bool wantTrigger, std::string_view use) const;
  int stateIndex(std::string_view name) const;
  bool checkLayer(int layer, std::string_view use) const;
  // Looks for a way out of the layer's state; the frame's step calls it only when something changed since
  // the layer last found none.
  void takeTransition(Layer& layer, int layerIndex);
  // A parameter's value, a state or a transition changed, so each layer looks at its transitions again.
  void changed() { ++version_; }
  // Fires the events of state `state` in the clip interval (fromNs, toNs], or [fromNs, toNs] with
  // includeFrom; false when the controller or its object went away.
  bool fireEvents(int state, int64_t fromNs, int64_t toNs, bool includeFrom);
  bool fire(Event& event);

  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<Layer> layers_{Layer{"Base Layer", 1.f, -1, 0, true}};
  // Counts the changes that can let a transition through; a zombie sets the same pose frame after frame.
  uint64_t version_ = 1;
};

}  // namespace engine
