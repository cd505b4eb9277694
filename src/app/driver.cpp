/*
 * Turns one line of text into one answer. A line is split into words, the first word is looked up
 * in the command table, the rest is checked against the command's shape, its target and text are
 * read, and only then does the handler run. run() puts the log lines written meanwhile before the
 * answer, serve() repeats run() over a stream, and execute() gives the bare answer. Targets are
 * tried as object paths first, then as component types or fields.
 */
#include "app/driver.h"
#include "app/driver_ads.h"
#include "app/driver_level.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "platform/engine/core/parse.h"

namespace app {

namespace {

constexpr std::string_view kBlanks = " \t";

// The text after the first `words` words of `line`, its leading blanks dropped.
std::string_view restAfter(std::string_view line, size_t words) {
  // Each turn skips blanks and then one word. With two words to skip, "set int  5 6" leaves "5 6":
  // blanks inside the rest are kept. The result is a view into the given line.
  size_t at = 0;
  for (size_t w = 0; w < words; ++w) {
    at = line.find_first_not_of(kBlanks, at);
    if (at == std::string_view::npos) return {};
    at = line.find_first_of(kBlanks, at);
    if (at == std::string_view::npos) return {};
  }
  at = line.find_first_not_of(kBlanks, at);
  return at == std::string_view::npos ? std::string_view() : line.substr(at);
}

// getline takes the line feed away but leaves the carriage return of a CRLF line.
std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

const char* levelPrefix(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Warning:
      return "warning: ";
    case engine::LogLevel::Error:
      return "error: ";
    default:
      return "";
  }
}

// "name[3]" -> ("name", 3); "name" -> ("name", nothing).
bool splitIndex(std::string_view text, std::string_view& name, std::optional<size_t>& index) {
  size_t open = text.find('[');
  if (open == std::string_view::npos) {
    name = text;
    index.reset();
    return true;
  }
  // For "points[12]" the bracket is at 6 and the size is 10, so two characters are read from 7.
  // The closing bracket is checked first, so the length cannot go below zero.
  if (text.back() != ']') return false;
  auto n = engine::parseNumber<size_t>(text.substr(open + 1, text.size() - open - 2));
  if (!n) return false;
  name = text.substr(0, open);
  index = *n;
  return true;
}

// Too few words are refused first, so the subtraction cannot wrap around. A shape with a text
// takes further words without limit, because they belong to that text.
bool arityFits(const Shape& shape, size_t words) {
  if (words < shape.words) return false;
  return shape.text || shape.optional == Shape::kAny || words - shape.words <= shape.optional;
}

// A path of child names below `level`, skipping objects destroyed at the end of this frame: a copy that
// removes itself never hides the object that lives on under the same name.
engine::SceneObject* findLiveBelow(const std::vector<std::unique_ptr<engine::SceneObject>>& level,
                                   std::string_view path) {
  // Searches depth first. When an object of the right name holds no match for the rest of the
  // path, its later siblings of the same name are still tried.
  const size_t slash = path.find('/');
  const std::string_view part = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& object : level) {
    if (object->name() != part || object->isPendingDestroy()) continue;
    if (slash == std::string_view::npos) return object.get();
    if (engine::SceneObject* found = findLiveBelow(object->children(), rest)) return found;
  }
  return nullptr;
}

}  // namespace

std::string Answer::line() const {
  if (!ok) return "error: " + escapeLine(text);
  return hasValue ? "ok " + escapeLine(text) : "ok";
}

Answer Call::usage() const {
  return Answer::error("usage: " + command.usage);
}

std::optional<std::string> Call::textAfter(size_t count, std::string& why) const {
  return unescapeLine(restAfter(rest, count), why);
}

// The backslash is escaped as well, so that a written backslash followed by n stays distinct from
// a real line break when read back.
std::string escapeLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> unescapeLine(std::string_view text, std::string& why) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // The null character stands for the end of the text here, so a backslash as the last character
    // gets its own message.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (next != 'n' && next != 'r' && next != '\\') {
      why = next == '\0' ? "a backslash at the end starts no escape"
                         : fmt::format("a backslash before '{}' starts no escape", next);
      why += " (the escapes are backslash and n, r or another backslash)";
      return std::nullopt;
    }
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
    ++i;
  }
  return out;
}

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = line.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
    const size_t end = line.find_first_of(kBlanks, at);
    out.emplace_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    // After the last word this is npos, from which the next search finds nothing, and the loop
    // ends.
    at = end;
  }
  return out;
}

Driver::Driver(engine::World& world) : world_(world) {
  addBuiltins();
  addLevelCommands(*this);
  addAdCommands(*this);
}

// A replaced row keeps its place in the table, and so in the list that help prints.
void Driver::addCommand(Command command) {
  auto it = std::find_if(commands_.begin(), commands_.end(),
                         [&](const Command& c) { return c.name == command.name; });
  if (it != commands_.end()) {
    *it = std::move(command);
  } else {
    commands_.push_back(std::move(command));
  }
}

// This form accepts any number of words and leaves checking them to the handler. The usage is
// copied before the name is moved away.
void Driver::addCommand(std::string name, Handler handler) {
  std::string usage = name;
  addCommand(Command{std::move(name), std::move(usage), Shape{0, Shape::kAny},
                     [handler = std::move(handler)](const Call& c) { return handler(c.words, c.rest); }});
}

std::string Driver::run(std::string_view line) {
  // The log position is taken before the command runs, so only its own lines follow. execute()
  // leaves answered_ alone, so the first run() also carries the lines logged by earlier execute()
  // calls.
  const size_t from = answered_ ? world_.log().memory().total() : 0;
  answered_ = true;
  Answer answer = dispatch(line);
  std::string out;
  for (const auto& written : world_.log().memory().linesSince(from)) {
    out += "log: ";
    out += levelPrefix(written.level);
    out += escapeLine(written.text);
    out += '\n';
  }
  out += answer.line();
  return out;
}

Answer Driver::execute(std::string_view line) {
  return dispatch(line);
}

void Driver::serve(std::istream& in, std::ostream& out) {
  std::string line;
  // The flag is tested before reading, so lines after quit stay unread. Each answer is flushed, so
  // that a program at the other end of a pipe can wait for it before sending more.
  while (!quit_ && std::getline(in, line)) {
    if (splitWords(withoutLineEnd(line)).empty()) continue;
    out << run(line) << '\n' << std::flush;
  }
}

Answer Driver::dispatch(std::string_view rawLine) {
  const std::string_view line = withoutLineEnd(rawLine);
  std::vector<std::string> words = splitWords(line);
  if (words.empty()) return Answer::error("empty command");
  auto it = std::find_if(commands_.begin(), commands_.end(),
                         [&](const Command& c) { return c.name == words.front(); });
  if (it == commands_.end())
    return Answer::error("unknown command '" + words.front() + "' (help lists the commands)");
  // This refers into the table, so a handler must not add commands while it runs.
  const Command& command = *it;
  // The words are copies, but rest is a view into the caller's line and must not be kept after the
  // handler returns.
  Call call{command, Args(words.begin() + 1, words.end()), restAfter(line, 1), {}, {}};
  // The count is checked before the first word is read as a target, so a shape with a target must
  // ask for at least one word.
  if (!arityFits(command.shape, call.words.size())) return call.usage();
  std::string why;
  if (command.shape.target) {
    auto target = resolve(call.words[0], why);
    if (!target) return Answer::error(why);
    call.target = *target;
  }
  if (command.shape.text) {
    auto text = call.textAfter(command.shape.words, why);
    if (!text) return Answer::error(why);
    call.text = std::move(*text);
  }
  // A std::exception from a handler becomes an error answer, and the driver can take the next
  // command.
  try {
    return command.handler(call);
  } catch (const std::exception& e) {
    return Answer::error(std::string("command failed: ") + e.what());
  }
}

// An object among the world's roots wins over one with the same path among the kept roots.
engine::SceneObject* Driver::findLive(std::string_view path) const {
  if (engine::SceneObject* found = findLiveBelow(world_.roots(), path)) return found;
  return findLiveBelow(world_.keptRoots(), path);
}

engine::Component* Driver::resolveComponent(std::string_view head, std::string& why) const {
  const size_t mark = head.find_first_of("#@");
  const std::string_view typeName = head.substr(0, mark);
  // Without a mark the number stays 0, so "Enemy" means the same as "Enemy#0", while "Enemy@17"
  // asks for creation number 17.
  std::optional<uint64_t> number = uint64_t{0};
  if (mark != std::string_view::npos) number = engine::parseNumber<uint64_t>(head.substr(mark + 1));
  const bool byId = mark != std::string_view::npos && head[mark] == '@';
  if (!number) {
    why = fmt::format("bad {} in '{}'", byId ? "id" : "instance number", head);
    return nullptr;
  }
  const engine::TypeInfo* info = engine::findTypeInfo(typeName);
  if (!info) {
    why = "no object or component type '" + std::string(head) + "'";
    return nullptr;
  }
  // Objects on their way out are left out before counting, so "#n" may name another component once
  // an earlier one goes. A creation number does not shift that way.
  std::vector<engine::Component*> live;
  for (engine::Component* c : world_.instancesOf(*info)) {
    if (!c->object().isPendingDestroy()) live.push_back(c);
  }
  if (byId) {
    auto it = std::find_if(live.begin(), live.end(), [&](auto* c) { return c->creationOrder() == *number; });
    if (it != live.end()) return *it;
    why = fmt::format("there is no live {}@{}", typeName, *number);
    return nullptr;
  }
  if (*number < live.size()) return live[*number];
  why = fmt::format("there is no {}#{} ({} live)", typeName, *number, live.size());
  return nullptr;
}

// Splits at the first dot: "Enemy#2.points[3]" gives the component "Enemy#2", the field points and
// the index 3. The index is not compared with the field's size here; that is left to the callers.
std::optional<FieldTarget> Driver::resolveField(std::string_view text, std::string& why) const {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    why = "'" + std::string(text) + "' names no field (Type.field)";
    return std::nullopt;
  }
  FieldTarget out;
  out.component = resolveComponent(text.substr(0, dot), why);
  if (!out.component) return std::nullopt;
  std::string_view name;
  if (!splitIndex(text.substr(dot + 1), name, out.index)) {
    why = "bad field index in '" + std::string(text) + "'";
    return std::nullopt;
  }
  out.field = out.component->typeInfo().field(name);
  if (!out.field) {
    why = fmt::format("{} has no field {}", out.component->typeName(), name);
    return std::nullopt;
  }
  return out;
}

std::optional<Target> Driver::resolve(std::string_view targetText, std::string& why, bool typeOnly) const {
  if (targetText.empty()) {
    why = "no target given";
    return std::nullopt;
  }
  // Paths come first, so an object named like a component type hides that type unless typeOnly is
  // set.
  if (!typeOnly) {
    if (engine::SceneObject* object = findLive(targetText)) return Target{object, nullptr};
  }
  if (targetText.find('.') == std::string_view::npos) {
    engine::Component* component = resolveComponent(targetText, why);
    if (!component) return std::nullopt;
    return Target{&component->object(), component};
  }
  auto target = resolveField(targetText, why);
  if (!target) return std::nullopt;
  const engine::FieldInfo& field = *target->field;
  const std::string_view typeName = target->component->typeName();
  if (field.kind != engine::FieldKind::Object && field.kind != engine::FieldKind::ObjectList) {
    why = fmt::format("{}.{} is not a reference to an object", typeName, field.name);
    return std::nullopt;
  }
  // A list without an index means its first entry, so an empty list is refused here as having 0
  // entries.
  const size_t i = target->index.value_or(0);
  if (field.kind == engine::FieldKind::ObjectList && i >= field.size(*target->component)) {
    why =
        fmt::format("{}.{} has {} entries, no [{}]", typeName, field.name, field.size(*target->component), i);
    return std::nullopt;
  }
  engine::SceneObject* object = field.object(*target->component, i);
  if (!object || object->isPendingDestroy()) {
    why = fmt::format("{}.{} refers to {}", typeName, targetText.substr(targetText.find('.') + 1),
                      object ? "an object being destroyed" : "nothing");
    return std::nullopt;
  }
  // The component stays null because the field names only an object; handlers then look for a
  // fitting component on it.
  return Target{object, nullptr};
}

}  // namespace app
