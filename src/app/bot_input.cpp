/*
 * Carries out player inputs given as one line of text, and saves, loads and re-runs sequences of
 * them. Each input, live or replayed, goes through one dispatcher, which notes it with the current
 * frame number when a record is attached and then acts on the world or hands the line to the
 * driver. A recording keeps those "<frame> <input>" entries beside the seed and settings.
 * Replaying steps the world up to an entry's frame before giving its input, so frame numbers must
 * never decrease.
 */
#include "app/bot_input.h"

#include <istream>
#include <ostream>

#include <fmt/format.h>

#include "app/driver.h"
#include "platform/engine/core/parse.h"
#include "platform/shooter.h"

namespace app {

namespace {

// The first word of a line and the rest after one blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
  // Only the first blank splits, so "type Canvas/Name Bot" gives "type" and "Canvas/Name Bot".
  // Both parts are views into the line, which must outlive them.
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

// The result is false in every case, so a caller can return the refusal directly; a null `why`
// drops the reason.
bool refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

// A press of one of the player's own controls, counted by the weapon system in the next frame.
bool pressControl(engine::World& world, std::string_view which, std::string* why) {
  const shooter::ShooterInput* input = world.findObjectOfType<shooter::ShooterInput>();
  if (!input) return refuse(why, "there is no player");
  world.service<shooter::TouchControls>().tap(which == "fire" ? input->fireButton : input->reloadButton);
  return true;
}

}  // namespace

bool PlayerInput::look(glm::vec3 point) {
  // Shortest round-trip floats, so that a replay turns the view to exactly the same point.
  return give(fmt::format("look {} {} {}", point.x, point.y, point.z));
}

bool PlayerInput::give(std::string_view line, std::string* why) {
  // Noted before it runs, with the frame it was given in. A refused input is therefore recorded
  // too, and a replay tries it again.
  if (record_) record_->push_back(fmt::format("{} {}", world_.time().frame(), line));
  const auto [word, rest] = firstWord(line);
  if (word == "tap" || word == "type") {
    const Answer answer = driver_.execute(line);
    return answer.ok || refuse(why, answer.text);
  }
  if (word == "fire" || word == "reload") return rest.empty() ? pressControl(world_, word, why) : false;
  if (word == "look") {
    const std::vector<std::string> words = splitWords(rest);
    std::optional<float> c[3];
    // With any word count but three nothing is parsed, so the check below refuses wrong counts and
    // bad numbers alike.
    for (size_t i = 0; i < 3 && words.size() == 3; ++i) c[i] = engine::parseNumber<float>(words[i]);
    if (!c[0] || !c[1] || !c[2]) return refuse(why, "usage: look <x> <y> <z>");
    shooter::CameraLook* view = world_.findObjectOfType<shooter::CameraLook>();
    if (!view) return refuse(why, "there is no player camera");
    view->lookAt({*c[0], *c[1], *c[2]});
    return true;
  }
  if (word == "walk") {
    const std::vector<std::string> words = splitWords(rest);
    auto x = words.size() == 2 ? engine::parseNumber<float>(words[0]) : std::nullopt;
    auto z = words.size() == 2 ? engine::parseNumber<float>(words[1]) : std::nullopt;
    if (!x || !z) return refuse(why, "usage: walk <x> <z>");
    engine::SceneObject* player = world_.findWithTag("Player");
    if (!player) return refuse(why, "there is no player");
    const glm::vec3 at = player->transform().position();
    // The player is placed there at once with its height kept, and nothing here checks for walls
    // or distance; the caller must choose a short, walkable step.
    player->transform().setPosition({*x, at.y, *z});
    return true;
  }
  return refuse(why, fmt::format("unknown input: {}", line));
}

void Recording::write(std::ostream& out) const {
  out << "gravefire recording 1\n";
  out << "seed " << seed << '\n';
  if (offline) out << "offline\n";
  for (const std::string& setting : adSettings) out << "ad " << setting << '\n';
  for (const std::string& input : inputs) out << "input " << input << '\n';
  out << "end " << endFrame << '\n';
}

std::optional<Recording> Recording::read(std::istream& in, std::string& why) {
  Recording recording;
  std::string line;
  int number = 0;
  auto problem = [&](std::string_view what) {
    why = fmt::format("line {}: {}", number, what);
    return std::nullopt;
  };
  if (!std::getline(in, line) || line != "gravefire recording 1") {
    number = 1;
    return problem("not a recording (its first line must be \"gravefire recording 1\")");
  }
  number = 1;
  // Equal frames are accepted, since a look and a shot can share one; only a smaller number is
  // refused, because a replay cannot step backwards.
  uint64_t lastFrame = 0;
  while (std::getline(in, line)) {
    ++number;
    const auto [word, rest] = firstWord(line);
    if (word == "seed") {
      auto seed = engine::parseNumber<uint64_t>(rest);
      if (!seed) return problem("seed is not a number");
      recording.seed = *seed;
    } else if (word == "offline" && rest.empty()) {
      recording.offline = true;
    } else if (word == "ad") {
      recording.adSettings.emplace_back(rest);
    } else if (word == "input") {
      const auto [frameText, input] = firstWord(rest);
      auto frame = engine::parseNumber<uint64_t>(frameText);
      if (!frame || input.empty()) return problem("an input is \"input <frame> <what>\"");
      if (*frame < lastFrame) return problem("inputs go back in time");
      lastFrame = *frame;
      // The frame number stays in the stored text, as `replay` splits it off again.
      recording.inputs.emplace_back(rest);
    } else if (word == "end") {
      auto frame = engine::parseNumber<uint64_t>(rest);
      if (!frame || *frame < lastFrame) return problem("the end is \"end <frame>\", after the last input");
      recording.endFrame = *frame;
    } else if (!line.empty()) {
      return problem(fmt::format("unknown line \"{}\"", line));
    }
  }
  return recording;
}

int replay(engine::World& world, Driver& driver, const Recording& recording, std::string& why,
           const std::function<bool()>& afterFrame) {
  PlayerInput input(world, driver);
  int refused = 0;
  bool going = true;
  // Takes no step once the frame is reached. From frame 10, inputs at 12, 12 and 15 get two steps,
  // none, then three. When `afterFrame` answers false, all stepping ends.
  auto stepTo = [&](uint64_t frame) {
    while (going && world.time().frame() < frame) {
      world.step();
      if (afterFrame) going = afterFrame();
    }
  };
  for (const std::string& entry : recording.inputs) {
    const auto [frameText, line] = firstWord(entry);
    const uint64_t frame = engine::parseNumber<uint64_t>(frameText).value_or(0);
    stepTo(frame);
    if (!going) return refused;
    std::string reason;
    if (!input.give(line, &reason)) {
      ++refused;
      // Only the first refusal is described; later ones just add to the count, and the replay
      // carries on.
      if (why.empty()) why = fmt::format("frame {}: {}: {}", frame, line, reason);
    }
  }
  // Plays out the frames after the last input, so the world ends on the recorded end frame.
  stepTo(recording.endFrame);
  return refused;
}

}  // namespace app
