#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace app {

// One answer of the automation driver: `ok`, `ok <value>` or `error: <reason>`.
struct Answer {
  bool ok = true;
  bool hasValue = false;
  std::string text;  // as the game holds it; line() escapes it

  static Answer done() { return {}; }
  static Answer value(std::string v) { return {true, true, std::move(v)}; }
  static Answer error(std::string reason) { return {false, false, std::move(reason)}; }
  // The answer as one line, its text escaped (escapeLine).
  std::string line() const;
};

// What a target names: an object, and the component when it was named by type.
struct Target {
  engine::SceneObject* object = nullptr;
  engine::Component* component = nullptr;
};

// A described field named by "Type.field", "Type#n.field[i]", "Type@id.field": its component and its entry.
struct FieldTarget {
  engine::Component* component = nullptr;
  const engine::FieldInfo* field = nullptr;
  std::optional<size_t> index;
};

// The framing of the driver's lines: a line break, a carriage return and a backslash travel as `\n`, `\r`
// and `\\`, both ways, so that one line is always one answer whatever a value or a log line holds.
std::string escapeLine(std::string_view text);
// Reads those escapes back; nothing, with the reason in `why`, for a backslash before anything else.
std::optional<std::string> unescapeLine(std::string_view text, std::string& why);
// Splits on blanks and tabs alike.
std::vector<std::string> splitWords(std::string_view line);

// The words a command takes, checked before its handler runs.
struct Shape {
  static constexpr size_t kAny = std::numeric_limits<size_t>::max();
  size_t words = 0;     // the words it always takes after its name (a target counts as one)
  size_t optional = 0;  // further words it may take
  bool target = false;  // its first word names a target, resolved before the handler runs
  // After its words the rest of the line is one text (blanks kept, escapes read, possibly empty).
  bool text = false;
};

struct Command;

// What a command's handler gets.
struct Call {
  const Command& command;
  std::vector<std::string> words;  // the words after the command's name
  std::string_view rest;           // the line after the command's name, as written
  Target target;                   // when the shape takes one
  std::string text;                // when the shape takes one: the rest after the words, escapes read
  // The command's usage as an error, for words its shape lets through but its handler refuses.
  Answer usage() const;
  // The rest of the line after the first `words` words, escapes read; nothing, with the reason, when a
  // backslash starts no escape.
  std::optional<std::string> textAfter(size_t words, std::string& why) const;
};

// One row of the driver's command table; `help` lists the rows in the order they were added.
struct Command {
  std::string name;
  std::string usage;  // the whole use, name first ("tap <target>"); usage errors and help print it
  Shape shape;
  std::function<Answer(const Call&)> handler;
};

// The automation driver: one command per line, one answer each, the log lines written during the
// command before it (before the first, also those since the world began). Scenario tests use the same
// commands in process through run(). It never crashes on bad input: whatever cannot be done answers `error:
// <reason>`.
class Driver {
 public:
  using Args = std::vector<std::string>;
  // The handler of a command that checks its own words: the words after its name and the raw rest.
  using Handler = std::function<Answer(const Args& args, std::string_view rest)>;

  explicit Driver(engine::World& world);

  // Runs one command line; answers with the full output (log lines, then the answer line).
  std::string run(std::string_view line);
  // Runs one command and gives only its answer.
  Answer execute(std::string_view line);
  // Reads commands until `quit` or the end of input. Blank lines answer nothing; a line's closing
  // carriage return (a script with CRLF line ends) is dropped.
  void serve(std::istream& in, std::ostream& out);

  // Later layers add their own rows (aim, move, ad, net, ...). A row with a name already taken replaces it.
  void addCommand(Command command);
  void addCommand(std::string name, Handler handler);
  const std::vector<Command>& commands() const { return commands_; }
  bool quitRequested() const { return quit_; }

  // "Canvas/PausePanel", "Type.field[i]", "Type", "Type#n", "Type@id", each with an optional ".field".
  // Objects and components on their way out (destroyed at the end of this frame) are never answered.
  // `typeOnly` skips the path reading, for targets that must name a component ("field Type#n.f").
  std::optional<Target> resolve(std::string_view targetText, std::string& why, bool typeOnly = false) const;
  // "Type.field", "Type#n.field" or "Type@id.field", with an optional "[i]".
  std::optional<FieldTarget> resolveField(std::string_view text, std::string& why) const;
  engine::World& world() { return world_; }

 private:
  Answer dispatch(std::string_view line);
  void addBuiltins();
  // The component named by "Type", "Type#n" (the n-th live one) or "Type@id" (its creation number).
  engine::Component* resolveComponent(std::string_view head, std::string& why) const;
  engine::SceneObject* findLive(std::string_view path) const;

  engine::World& world_;
  std::vector<Command> commands_;
  bool quit_ = false;
  // The first answer also carries what the world logged while it was made (the store's messages at
  // open: a damaged profile moved aside, one that cannot be written).
  bool answered_ = false;
};

}  // namespace app
