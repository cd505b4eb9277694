#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace app {

// One answer of the automation driver: `ok`, `ok <value>` or `error: <reason>`.
struct Answer {
  bool ok = true;
  bool hasValue = false;
  std::string text;

  static Answer done() { return {}; }
  static Answer value(std::string v) { return {true, true, std::move(v)}; }
  static Answer error(std::string reason) { return {false, false, std::move(reason)}; }
  std::string line() const;
};

// What a target names: an object, and the component when it was named by type.
struct Target {
  engine::SceneObject* object = nullptr;
  engine::Component* component = nullptr;
};

// The automation driver: one command per line, one answer each, the log lines written during the
// command before it. Scenario tests use the same commands in process through run(). It never crashes on
// bad input: whatever cannot be done answers `error: <reason>`.
class Driver {
 public:
  using Args = std::vector<std::string>;
  // A handler gets the words after the command and the raw rest of the line (texts with blanks).
  using Handler = std::function<Answer(const Args& args, std::string_view rest)>;

  explicit Driver(engine::World& world);

  // Runs one command line; answers with the full output (log lines, then the answer line).
  std::string run(std::string_view line);
  // Runs one command and gives only its answer.
  Answer execute(std::string_view line);
  // Reads commands until `quit` or the end of input.
  void serve(std::istream& in, std::ostream& out);

  // Later layers add their own commands (aim, move, ad, net, ...).
  void addCommand(std::string name, Handler handler);
  bool quitRequested() const { return quit_; }

  // "Canvas/PausePanel", "Type.field[i]", "Type#n", "Type#n.field", "Type".
  // `typeOnly` skips the path reading, for specs that must name a component ("field Type#n.f").
  std::optional<Target> resolve(std::string_view targetText, std::string& why, bool typeOnly = false) const;
  engine::World& world() { return world_; }

 private:
  Answer dispatch(std::string_view line);
  void addBuiltins();

  engine::World& world_;
  std::map<std::string, Handler, std::less<>> commands_;
  bool quit_ = false;
};

// Splits on blanks.
std::vector<std::string> splitWords(std::string_view line);

}  // namespace app
