#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animation/animation_definition.h"
#include "platform/engine/core/component.h"

namespace engine {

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
// The objects of a kind share one set-up, built once as an AnimationDefinition and given to each of their
// controllers with setDefinition; a controller set up call by call builds a definition of its own.
//
// Unknown parameters, states and layers are programming errors: an error line, nothing changes.
class AnimationController final : public Component {
 public:
  static constexpr std::string_view kType = "AnimationController";
  static constexpr std::string_view kAnyState = AnimationDefinition::kAnyState;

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
  // Plays `definition` in place of the set-up so far: every parameter at its initial value, each layer at
  // its starting weight in its first state at 0, and the definition's set-up mistakes reported. A set-up
  // call after it changes this controller's copy alone. An empty definition is an error and changes
  // nothing.
  void setDefinition(std::shared_ptr<const AnimationDefinition> definition);
  // The definition played: the one given, or this controller's own copy once it has been set up further.
  const std::shared_ptr<const AnimationDefinition>& definition() const { return definition_; }

  // --- parameters
  // Ids from this controller, or from the definition it plays.
  using ParameterId = AnimationParameterId;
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
  // A layer's place in its clips.
  struct Playing {
    int64_t timeNs = 0;  // into the clip
    // The state and the parameters' version at which no transition held: until either changes, none does.
    uint64_t quietVersion = 0;
    float weight = 0.f;
    int state = -1;
    int quietState = -1;
    bool atStart = true;  // the clip's time 0 has not been played yet (just entered, or looped)
  };

  // The definition to change: this controller's own, made (from the one it plays, if any) when first needed.
  AnimationDefinition& edit();
  // After a change of the definition: reports its mistakes and gives new parameters and layers their
  // starting values.
  void catchUp();
  // An index into the definition's parameters, or -1 with an error line naming `use`.
  int parameter(std::string_view name, bool wantTrigger, std::string_view use) const;
  void assignBool(int index, bool value);
  bool checkLayer(int layer, std::string_view use) const;
  // Looks for a way out of the layer's state; the frame's step calls it only when something changed since
  // the layer last found none.
  void takeTransition(Playing& layer, int layerIndex);
  // A parameter's value, a state or a transition changed, so each layer looks at its transitions again.
  void changed() { ++version_; }
  // Fires the events of state `state` in the clip interval (fromNs, toNs], or [fromNs, toNs] with
  // includeFrom; false when the controller or its object went away.
  bool fireEvents(int state, int64_t fromNs, int64_t toNs, bool includeFrom);
  bool fire(size_t event);

  // What the frame's step reads comes first.
  std::shared_ptr<const AnimationDefinition> definition_;
  // The parameters' values, one char (0 or 1) each: a string holds the few of a zombie in place.
  std::string values_;
  std::vector<Playing> layers_{Playing{0, 0, AnimationDefinition::kBaseLayerWeight}};
  // Counts the changes that can let a transition through; a zombie sets the same pose frame after frame.
  uint64_t version_ = 1;
  AnimationDefinition* own_ = nullptr;  // definition_, when it is this controller's alone
  // By the events' ordinals, grown only when one of them first finds no component to call.
  std::vector<bool> reportedMissing_;
};

}  // namespace engine
