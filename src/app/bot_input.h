#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_options.h"
#include "platform/engine.h"

namespace app {

class Driver;

// Everything a player can do to the game, as one line of text: the bot gives only these inputs, a
// recording stores them with the frame they were given in, and a replay gives them again at the same
// frames. One vocabulary, one place that applies it:
//   tap <path>           a click on the button at that path (only when it is shown and pressable)
//   type <path> <text>   typing a text into an input field
//   look <x> <y> <z>     the view turned to look at a point of the world (mouse or stick motion)
//   walk <x> <z>         the player walked to a place on the ground (his height stays)
//   fire                 a press of the fire control
//   reload               a press of the reload control
class PlayerInput {
 public:
  PlayerInput(engine::World& world, Driver& driver) : world_(world), driver_(driver) {}

  // Gives one input now; answers false (with the reason in `why`) when the game could not take it.
  bool give(std::string_view line, std::string* why = nullptr);

  // Records every input given from now on into `lines`, each with the frame it was given in.
  void recordInto(std::vector<std::string>* lines) { record_ = lines; }

  bool tap(std::string_view path) { return give("tap " + std::string(path)); }
  bool type(std::string_view path, std::string_view text) {
    return give("type " + std::string(path) + " " + std::string(text));
  }
  bool look(glm::vec3 point);
  bool fire() { return give("fire"); }
  bool reload() { return give("reload"); }

 private:
  engine::World& world_;
  Driver& driver_;
  std::vector<std::string>* record_ = nullptr;
};

// A recorded run: the options that shape the world (seed, network conditions) and the inputs by frame.
struct Recording {
  uint64_t seed = 1;
  bool offline = false;
  std::vector<std::string> adSettings;
  std::vector<std::string> inputs;  // "<frame> <input line>", in the order they were given
  uint64_t endFrame = 0;            // the frame the recorded run stopped after

  void write(std::ostream& out) const;
  // Answers the recording, or nullopt with the line and problem in `why`.
  static std::optional<Recording> read(std::istream& in, std::string& why);
};

// Plays a recording again on the world, frame by frame; answers the number of inputs the game refused
// (0 when the replay went as the recorded run did).
// `afterFrame` runs after each frame the replay steps (to draw it) and ends the replay early by answering
// false.
int replay(engine::World& world, Driver& driver, const Recording& recording, std::string& why,
           const std::function<bool()>& afterFrame = {});

}  // namespace app
