#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One condition of a transition: a bool parameter equal to `value`, or a trigger that is set (a trigger
// is used up by the transition it lets through).
struct AnimationCondition {
  std::string parameter;
  bool value = true;
};

// A bool parameter looked up once, for a caller that sets it every frame. Parameters are never removed,
// so an id stays good for the definition that gave it and for each controller playing that definition.
struct AnimationParameterId {
  int index = -1;
};

// The state machine of a kind of animated object: its parameters, layers, states, transitions and clip
// events, and nothing of one object's playback. It is built once and shared, unchanged from then on, by
// the controllers of every object of the kind (AnimationController::setDefinition); each controller keeps
// only its own parameter values, layer weights and places in the clips.
//
// The set-up is the controller's (see AnimationController). A mistake in it changes nothing and answers
// false; it is kept with the definition, and every controller given the definition reports it as the
// controller's own set-up would have.
class AnimationDefinition {
 public:
  static constexpr std::string_view kAnyState = "";

  AnimationDefinition();

  bool addBool(std::string name, bool initial = false);
  bool addTrigger(std::string name);
  // A new layer; answers its index. Layer 0 exists from the start.
  int addLayer(std::string name, float weight = 0.f);
  bool addState(std::string name, float clipSeconds, bool loop = true, int layer = 0);
  bool addTransition(std::string_view from, std::string_view to, std::vector<AnimationCondition> when);
  bool addEvent(std::string_view state, float atSeconds, std::string operation);

  // The id of bool parameter `name`; an id of none when there is none (a controller's look-up says why).
  AnimationParameterId boolId(std::string_view name) const;

 private:
  friend class AnimationController;

  struct Parameter {
    std::string name;
    bool isTrigger = false;
  };
  struct Layer {
    std::string name;
    float weight = 0.f;   // at the start
    int firstState = -1;  // the state it starts in; -1 while it has none
  };
  struct State {
    int64_t clipNs = 0;
    uint32_t firstEvent = 0;  // its events are events_[firstEvent, firstEvent + eventCount), by time
    uint32_t eventCount = 0;
    int layer = 0;
    bool loop = true;
  };
  struct Event {
    int64_t atNs = 0;
    uint32_t ordinal = 0;  // in the order events were added, which never changes: a controller's flags
    std::string operation;
  };
  struct Condition {
    uint32_t parameter = 0;
    char wanted = 1;         // the value that lets the transition through (set, for a trigger)
    bool isTrigger = false;  // used up by the transition it lets through
  };
  struct Transition {
    int to = 0;
    uint32_t firstCondition = 0;  // its conditions are conditions_[firstCondition, + conditionCount)
    uint32_t conditionCount = 0;
  };

  static constexpr float kBaseLayerWeight = 1.f;

  int parameterIndex(std::string_view name) const;
  int stateIndex(std::string_view name) const;
  // Transitions out of state `state`, in the order added, are transitions_[walkBegin_[state],
  // walkBegin_[state + 1]); those from any state into layer `layer` follow at group states + layer.
  size_t anyStateGroup(int layer) const { return states_.size() + static_cast<size_t>(layer); }
  bool mistake(std::string text);

  std::vector<Parameter> parameters_;
  std::string initialValues_;  // one char (0 or 1) a parameter, as a controller's values start
  std::vector<Layer> layers_;
  std::vector<State> states_;
  std::vector<std::string> stateNames_;
  std::vector<Event> events_;            // grouped by state
  std::vector<Transition> transitions_;  // grouped as walkBegin_ says
  std::vector<uint32_t> walkBegin_;
  std::vector<Condition> conditions_;
  // Each the end of an error line that starts "AnimationController of <object>".
  std::vector<std::string> mistakes_;
};

}  // namespace engine
