// The driver's own commands: scenes and frames, widgets, operations and fields, the profile store.
#include <cmath>

#include "app/driver.h"
#include "platform/engine/core/parse.h"

namespace app {

namespace {

using Fn = Answer (*)(Driver& driver, const Call& call);

// Takes the first component, in the object's own order, whose type describes the operation.
engine::Component* componentWithOp(engine::SceneObject& object, std::string_view op) {
  for (const auto& c : object.components()) {
    if (c->typeInfo().op(op)) return c.get();
  }
  return nullptr;
}

// A component named by the target is used when it is of the wanted type. Otherwise its object is
// searched, so a target naming some other component on a button's object still finds the button.
template <typename W>
W* widgetOf(const Target& t) {
  if (auto* w = dynamic_cast<W*>(t.component)) return w;
  return t.object ? t.object->get<W>() : nullptr;
}

// A resolved target always has an object, so the message can read its path. The error is written
// only when the result is null.
template <typename W>
W* widgetOf(const Call& call, std::string_view what, Answer& error) {
  W* widget = widgetOf<W>(call.target);
  if (!widget) error = Answer::error(call.target.object->path() + " has no " + std::string(what));
  return widget;
}

Answer flag(bool on) {
  return Answer::value(on ? "1" : "0");
}

// --- scenes and frames

Answer load(Driver& d, const Call& c) {
  const std::string& scene = c.words[0];
  auto index = engine::parseNumber<int>(scene);
  // A number is tried first, so a scene whose name reads as an integer can only be loaded by
  // index.
  if (!(index ? d.world().load(*index) : d.world().load(scene))) return Answer::error("no scene " + scene);
  d.world().step();  // the switch happens at the end of this frame, as for the game's own loads
  return Answer::done();
}

Answer scene(Driver& d, const Call&) {
  const auto& current = d.world().currentScene();
  return Answer::value(fmt::format("{} {}", current.name, current.index));
}

Answer step(Driver& d, const Call& c) {
  auto frames = engine::parseNumber<int>(c.words[0]);
  // Zero is allowed and steps nothing; the upper limit keeps a mistyped count from running on and
  // on.
  if (!frames || *frames < 0 || *frames > 10'000'000) return c.usage();
  d.world().stepFrames(*frames);
  return Answer::done();
}

Answer wait(Driver& d, const Call& c) {
  auto seconds = engine::parseNumber<double>(c.words[0]);
  // The test for finite values is needed because NaN would pass both comparisons.
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 100'000) return c.usage();
  d.world().runFor(*seconds);
  return Answer::done();
}

// --- widgets and objects

Answer tap(Driver&, const Call& c) {
  Answer error;
  auto* button = widgetOf<engine::ui::Button>(c, "button", error);
  if (!button) return error;
  const std::string path = c.target.object->path();
  // Both checks come before the click, so a refused tap leaves the game as it was.
  if (!button->isActiveAndEnabled()) return Answer::error(path + " is not active");
  if (!button->interactable) return Answer::error(path + " is not interactable");
  button->click();
  return Answer::done();
}

Answer type(Driver&, const Call& c) {
  Answer error;
  auto* input = widgetOf<engine::ui::TextInput>(c, "text input", error);
  if (!input) return error;
  // The text is set before the edit ends, so that the end of the edit finds it in place. With no
  // text given, the field is set to an empty string.
  input->setText(c.text);
  input->endEdit();
  return Answer::done();
}

Answer activate(Driver&, const Call& c) {
  if (c.words[1] != "1" && c.words[1] != "0") return c.usage();
  c.target.object->setActive(c.words[1] == "1");
  return Answer::done();
}

Answer interactable(Driver&, const Call& c) {
  Answer error;
  auto* button = widgetOf<engine::ui::Button>(c, "button", error);
  return button ? flag(button->interactable) : error;
}

Answer text(Driver&, const Call& c) {
  // When an object has both, its label wins over its text input.
  if (auto* label = widgetOf<engine::ui::Label>(c.target)) return Answer::value(label->text);
  if (auto* input = widgetOf<engine::ui::TextInput>(c.target)) return Answer::value(input->text());
  return Answer::error(c.target.object->path() + " has no label");
}

Answer active(Driver&, const Call& c) {
  return flag(c.target.object->activeInHierarchy());
}

// --- operations, fields and components

Answer call(Driver&, const Call& c) {
  const std::string& opName = c.words[1];
  // A component named by type is used alone, without searching its neighbours. So the check for a
  // missing operation below can fail only for such a target.
  engine::Component* component =
      c.target.component ? c.target.component : componentWithOp(*c.target.object, opName);
  if (!component)
    return Answer::error(
        fmt::format("no component of {} has an operation {}", c.target.object->path(), opName));
  const engine::OpInfo* op = component->typeInfo().op(opName);
  if (!op) return Answer::error(fmt::format("{} has no operation {}", component->typeName(), opName));
  // The text is read as the kind of argument the operation declares, and a text that does not fit
  // is refused before anything is invoked.
  auto arg = engine::parseArg(op->arg, c.text);
  if (!arg) {
    return Answer::error(
        fmt::format("{}.{} cannot take the argument '{}'", component->typeName(), opName, c.text));
  }
  // An operation with a result answers "ok 3", say, and one without answers plain "ok".
  auto result = op->invoke(*component, *arg);
  return result ? Answer::value(std::to_string(*result)) : Answer::done();
}

Answer field(Driver& d, const Call& c) {
  std::string why;
  auto target = d.resolveField(c.words[0], why);
  if (!target) return Answer::error(why);
  const engine::FieldInfo& f = *target->field;
  // Without an index the whole field is formatted; an index is taken only for a list of objects,
  // whose entry is answered by path.
  if (!target->index) return Answer::value(f.format(*target->component));
  if (f.kind != engine::FieldKind::ObjectList) return Answer::error(f.name + " is not a list of objects");
  if (*target->index >= f.size(*target->component))
    return Answer::error(fmt::format("{} has no entry [{}]", f.name, *target->index));
  engine::SceneObject* object = f.object(*target->component, *target->index);
  // An empty entry answers an empty value, not an error.
  return Answer::value(object ? object->path() : std::string());
}

// The live components of a type in creation order; a type never created has none.
std::vector<engine::Component*> liveOfType(Driver& d, std::string_view typeName) {
  std::vector<engine::Component*> out;
  if (const engine::TypeInfo* info = engine::findTypeInfo(typeName)) {
    for (engine::Component* c : d.world().instancesOf(*info)) {
      if (!c->object().isPendingDestroy()) out.push_back(c);
    }
  }
  return out;
}

Answer count(Driver& d, const Call& c) {
  // An unknown type name gives 0 here and an empty value in list, not an error.
  return Answer::value(std::to_string(liveOfType(d, c.words[0]).size()));
}

Answer list(Driver& d, const Call& c) {
  std::string ids;
  for (engine::Component* component : liveOfType(d, c.words[0])) {
    if (!ids.empty()) ids += ' ';
    // These are the numbers a "Type@id" target takes: after the answer "4 9", "@9" after the type
    // name picks the second.
    ids += std::to_string(component->creationOrder());
  }
  return Answer::value(ids);
}

// --- the profile store, and described fields through `set`

Answer get(Driver& d, const Call& c) {
  const std::string& kind = c.words[0];
  const std::string& key = c.words[1];
  const std::string_view def = c.text;
  auto& prefs = d.world().prefs();
  if (kind == "int") {
    // An omitted default counts as 0. A default that is given is parsed before the lookup, so a
    // bad one is refused even if the key is stored.
    auto v = def.empty() ? std::optional<int>(0) : engine::parseNumber<int>(def);
    if (!v) return Answer::error("the default of an int key must be an integer");
    return Answer::value(std::to_string(prefs.getInt(key, *v)));
  }
  if (kind == "float") {
    auto v = def.empty() ? std::optional<float>(0.f) : engine::parseNumber<float>(def);
    if (!v) return Answer::error("the default of a float key must be a number");
    return Answer::value(engine::formatFloat(prefs.getFloat(key, *v)));
  }
  if (kind == "text") return Answer::value(prefs.getString(key, def));
  return Answer::error("kind must be int, float or text");
}

Answer setKey(Driver& d, const Call& c) {
  // The shape of set asks for one word, enough for a field, so the key needed by this form is
  // checked here.
  if (c.words.size() < 2) return c.usage();
  const std::string& kind = c.words[0];
  const std::string& key = c.words[1];
  std::string why;
  // The text prepared for set starts after its first word and still holds the key. For "set int
  // coins 5" it is "coins 5", so the line is read again past two words to get "5".
  auto value = c.textAfter(2, why);
  if (!value) return Answer::error(why);
  auto& prefs = d.world().prefs();
  if (kind == "int") {
    auto n = engine::parseNumber<int>(*value);
    if (!n) return Answer::error("the value of an int key must be an integer");
    prefs.setInt(key, *n);
  } else if (kind == "float") {
    auto n = engine::parseNumber<float>(*value);
    if (!n) return Answer::error("the value of a float key must be a number");
    prefs.setFloat(key, *n);
  } else {
    // Only "text" gets here, as set passes on just the three kinds. A missing value stores an
    // empty string.
    prefs.setString(key, *value);
  }
  return Answer::done();
}

// `set int|float|text <key> <value>` stores a profile key; `set <Type…>.<field> <value>` sets a described
// field through its own parse step, which refuses a value outside the field's range by the field's name.
Answer set(Driver& d, const Call& c) {
  const std::string& first = c.words[0];
  if (first == "int" || first == "float" || first == "text") return setKey(d, c);
  std::string why;
  auto target = d.resolveField(first, why);
  if (!target) return Answer::error(why);
  // Refused here because the call below passes only the field's name, and the index would be lost.
  if (target->index) return Answer::error("set takes a whole field, not one entry: " + first);
  if (!target->component->typeInfo().set(*target->component, target->field->name, c.text, why))
    return Answer::error(why);
  return Answer::done();
}

Answer remove(Driver& d, const Call& c) {
  d.world().prefs().deleteKey(c.words[0]);
  return Answer::done();
}

Answer help(Driver& d, const Call&) {
  std::string rows;
  // Reads the table at the time of the call, so rows added later appear too. The line breaks
  // between rows are escaped when the answer is written, which keeps it on one line.
  for (const Command& command : d.commands()) {
    if (!rows.empty()) rows += '\n';
    rows += command.usage;
  }
  return Answer::value(rows);
}

// Plain function pointers let the table stand without a driver; addBuiltins binds each one to its
// driver.
struct Row {
  std::string_view usage;
  Shape shape;
  Fn fn;
};

// Shapes list words, optional words, target and text in that order. For "type Canvas/Name Ann Lee"
// the shape {1, 0, true, true} makes Canvas/Name the target and "Ann Lee" the text.
const Row kRows[] = {
    {"load <index | name>", {1}, load},
    {"scene", {}, scene},
    {"step <frames>", {1}, step},
    {"wait <seconds>", {1}, wait},
    {"tap <target>", {1, 0, true}, tap},
    {"type <target> [text]", {1, 0, true, true}, type},
    {"activate <target> 1|0", {2, 0, true}, activate},
    {"interactable <target>", {1, 0, true}, interactable},
    {"call <target> <Operation> [arg]", {2, 0, true, true}, call},
    {"text <target>", {1, 0, true}, text},
    {"active <target>", {1, 0, true}, active},
    {"field <Type.field | Type#n.field | Type@id.field>", {1}, field},
    {"count <Type>", {1}, count},
    {"list <Type>", {1}, list},
    {"get int|float|text <key> [default]", {2, 0, false, true}, get},
    {"set int|float|text <key> <value> | set <Type | Type#n | Type@id>.<field> <value>",
     {1, 0, false, true},
     set},
    {"delete <key>", {1}, remove},
    {"help", {}, help},
};

}  // namespace

void Driver::addBuiltins() {
  for (const Row& row : kRows) {
    // The name is the usage up to its first blank: "tap <target>" gives "tap", and "scene", with
    // no blank, is taken whole. The handlers hold this driver's address, so it must not move while
    // they are in use.
    addCommand(Command{std::string(row.usage.substr(0, row.usage.find(' '))), std::string(row.usage),
                       row.shape, [this, fn = row.fn](const Call& c) { return fn(*this, c); }});
  }
  // Added apart from the table because it sets a private member, which the table's free functions
  // cannot reach. serve() still writes this answer and then stops.
  addCommand(Command{"quit", "quit", {}, [this](const Call&) {
                       quit_ = true;
                       return Answer::done();
                     }});
}

}  // namespace app
