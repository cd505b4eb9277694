#include "app/driver.h"
#include "app/driver_ads.h"
#include "app/driver_level.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "platform/engine/core/parse.h"

namespace app {

namespace {

// The text after the first `words` words of `line`.
std::string_view restAfter(std::string_view line, size_t words) {
  size_t at = 0;
  for (size_t w = 0; w < words; ++w) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return {};
    at = line.find(' ', at);
    if (at == std::string_view::npos) return {};
  }
  at = line.find_first_not_of(' ', at);
  return at == std::string_view::npos ? std::string_view() : line.substr(at);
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
  if (text.back() != ']') return false;
  auto n = engine::parseNumber<size_t>(text.substr(open + 1, text.size() - open - 2));
  if (!n) return false;
  name = text.substr(0, open);
  index = *n;
  return true;
}

engine::Component* componentWithOp(engine::SceneObject& object, std::string_view op) {
  for (const auto& c : object.components()) {
    if (c->typeInfo().op(op)) return c.get();
  }
  return nullptr;
}

template <typename W>
W* widgetOf(const Target& t) {
  if (auto* w = dynamic_cast<W*>(t.component)) return w;
  return t.object ? t.object->get<W>() : nullptr;
}

}  // namespace

std::string Answer::line() const {
  if (!ok) return "error: " + text;
  return hasValue ? "ok " + text : "ok";
}

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t\r", at);
    out.emplace_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end;
  }
  return out;
}

Driver::Driver(engine::World& world) : world_(world) {
  addBuiltins();
  addLevelCommands(*this);
  addAdCommands(*this);
}

void Driver::addCommand(std::string name, Handler handler) {
  commands_[std::move(name)] = std::move(handler);
}

std::string Driver::run(std::string_view line) {
  const size_t from = world_.log().memory().total();
  Answer answer = dispatch(line);
  std::string out;
  for (const auto& written : world_.log().memory().linesSince(from)) {
    out += "log: ";
    out += levelPrefix(written.level);
    out += written.text;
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
  while (!quit_ && std::getline(in, line)) {
    if (splitWords(line).empty()) continue;
    out << run(line) << '\n' << std::flush;
  }
}

Answer Driver::dispatch(std::string_view line) {
  std::vector<std::string> words = splitWords(line);
  if (words.empty()) return Answer::error("empty command");
  auto it = commands_.find(words.front());
  if (it == commands_.end()) return Answer::error("unknown command '" + words.front() + "'");
  Args args(words.begin() + 1, words.end());
  try {
    return it->second(args, restAfter(line, 1));
  } catch (const std::exception& e) {
    return Answer::error(std::string("command failed: ") + e.what());
  }
}

std::optional<Target> Driver::resolve(std::string_view targetText, std::string& why, bool typeOnly) const {
  if (targetText.empty()) {
    why = "no target given";
    return std::nullopt;
  }
  if (!typeOnly) {
    if (engine::SceneObject* object = world_.find(targetText)) return Target{object, nullptr};
  }

  // Type, Type#n, then an optional .field[i].
  size_t dot = targetText.find('.');
  std::string_view head = targetText.substr(0, dot);
  std::string_view fieldPart =
      dot == std::string_view::npos ? std::string_view() : targetText.substr(dot + 1);
  size_t hash = head.find('#');
  std::string_view typeName = head.substr(0, hash);
  size_t n = 0;
  if (hash != std::string_view::npos) {
    auto parsed = engine::parseNumber<size_t>(head.substr(hash + 1));
    if (!parsed) {
      why = "bad instance number in '" + std::string(targetText) + "'";
      return std::nullopt;
    }
    n = *parsed;
  }
  const engine::TypeInfo* info = engine::findTypeInfo(typeName);
  if (!info) {
    why = "no object or component type '" + std::string(targetText) + "'";
    return std::nullopt;
  }
  std::vector<engine::Component*> live;
  for (engine::Component* c : world_.instancesOf(*info)) {
    if (!c->object().isPendingDestroy()) live.push_back(c);
  }
  if (n >= live.size()) {
    why = fmt::format("there is no {}#{} ({} live)", typeName, n, live.size());
    return std::nullopt;
  }
  engine::Component* component = live[n];
  if (fieldPart.empty()) return Target{&component->object(), component};

  std::string_view fieldName;
  std::optional<size_t> index;
  if (!splitIndex(fieldPart, fieldName, index)) {
    why = "bad field index in '" + std::string(targetText) + "'";
    return std::nullopt;
  }
  const engine::FieldInfo* field = info->field(fieldName);
  if (!field) {
    why = fmt::format("{} has no field {}", typeName, fieldName);
    return std::nullopt;
  }
  if (field->kind != engine::FieldKind::Object && field->kind != engine::FieldKind::ObjectList) {
    why = fmt::format("{}.{} is not a reference to an object", typeName, fieldName);
    return std::nullopt;
  }
  size_t i = index.value_or(0);
  if (field->kind == engine::FieldKind::ObjectList && i >= field->size(*component)) {
    why = fmt::format("{}.{} has {} entries, no [{}]", typeName, fieldName, field->size(*component), i);
    return std::nullopt;
  }
  engine::SceneObject* object = field->object(*component, i);
  if (!object) {
    why = fmt::format("{}.{} refers to nothing", typeName, fieldPart);
    return std::nullopt;
  }
  return Target{object, nullptr};
}

void Driver::addBuiltins() {
  auto target = [this](const Args& args, size_t at, std::string& why) -> std::optional<Target> {
    if (args.size() <= at) {
      why = "no target given";
      return std::nullopt;
    }
    return resolve(args[at], why);
  };

  addCommand("quit", [this](const Args&, std::string_view) {
    quit_ = true;
    return Answer::done();
  });

  addCommand("load", [this](const Args& args, std::string_view) {
    if (args.size() != 1) return Answer::error("usage: load <index | name>");
    bool requested = false;
    if (auto index = engine::parseNumber<int>(args[0])) {
      requested = world_.load(*index);
    } else {
      requested = world_.load(args[0]);
    }
    if (!requested) return Answer::error("no scene " + args[0]);
    world_.step();  // the switch happens at the end of this frame, as for the game's own loads
    return Answer::done();
  });

  addCommand("scene", [this](const Args&, std::string_view) {
    const auto& scene = world_.currentScene();
    return Answer::value(fmt::format("{} {}", scene.name, scene.index));
  });

  addCommand("step", [this](const Args& args, std::string_view) {
    auto frames = args.size() == 1 ? engine::parseNumber<int>(args[0]) : std::nullopt;
    if (!frames || *frames < 0 || *frames > 10'000'000) return Answer::error("usage: step <frames>");
    world_.stepFrames(*frames);
    return Answer::done();
  });

  addCommand("wait", [this](const Args& args, std::string_view) {
    auto seconds = args.size() == 1 ? engine::parseNumber<double>(args[0]) : std::nullopt;
    if (!seconds || *seconds < 0 || *seconds > 100'000) return Answer::error("usage: wait <seconds>");
    world_.runFor(*seconds);
    return Answer::done();
  });

  addCommand("tap", [target](const Args& args, std::string_view) {
    std::string why;
    auto t = target(args, 0, why);
    if (!t) return Answer::error(why);
    auto* button = widgetOf<engine::ui::Button>(*t);
    if (!button) return Answer::error(t->object->path() + " has no button");
    if (!button->isActiveAndEnabled()) return Answer::error(t->object->path() + " is not active");
    if (!button->interactable) return Answer::error(t->object->path() + " is not interactable");
    button->click();
    return Answer::done();
  });

  addCommand("type", [target](const Args& args, std::string_view rest) {
    std::string why;
    auto t = target(args, 0, why);
    if (!t) return Answer::error(why);
    auto* input = widgetOf<engine::ui::TextInput>(*t);
    if (!input) return Answer::error(t->object->path() + " has no text input");
    input->setText(std::string(restAfter(rest, 1)));
    input->endEdit();
    return Answer::done();
  });

  addCommand("activate", [target](const Args& args, std::string_view) {
    std::string why;
    auto t = target(args, 0, why);
    if (!t) return Answer::error(why);
    if (args.size() != 2 || (args[1] != "1" && args[1] != "0"))
      return Answer::error("usage: activate <target> 1|0");
    t->object->setActive(args[1] == "1");
    return Answer::done();
  });

  addCommand("interactable", [target](const Args& args, std::string_view) {
    std::string why;
    auto t = target(args, 0, why);
    if (!t) return Answer::error(why);
    auto* button = widgetOf<engine::ui::Button>(*t);
    if (!button) return Answer::error(t->object->path() + " has no button");
    return Answer::value(button->interactable ? "1" : "0");
  });

  addCommand("call", [target](const Args& args, std::string_view rest) {
    std::string why;
    auto t = target(args, 0, why);
    if (!t) return Answer::error(why);
    if (args.size() < 2) return Answer::error("usage: call <target> <Operation> [argument]");
    const std::string& opName = args[1];
    engine::Component* component = t->component ? t->component : componentWithOp(*t->object, opName);
    if (!component)
      return Answer::error(fmt::format("no component of {} has an operation {}", t->object->path(), opName));
    const engine::OpInfo* op = component->typeInfo().op(opName);
    if (!op) return Answer::error(fmt::format("{} has no operation {}", component->typeName(), opName));
    std::string_view argText = restAfter(rest, 2);
    auto arg = engine::parseArg(op->arg, argText);
    if (!arg) {
      return Answer::error(
          fmt::format("{}.{} cannot take the argument '{}'", component->typeName(), opName, argText));
    }
    auto result = op->invoke(*component, *arg);
    return result ? Answer::value(std::to_string(*result)) : Answer::done();
  });

  addCommand("text", [target](const Args& args, std::string_view) {
    std::string why;
    auto t = target(args, 0, why);
    if (!t) return Answer::error(why);
    if (auto* label = widgetOf<engine::ui::Label>(*t)) return Answer::value(label->text);
    if (auto* input = widgetOf<engine::ui::TextInput>(*t)) return Answer::value(input->text());
    return Answer::error(t->object->path() + " has no label");
  });

  addCommand("active", [target](const Args& args, std::string_view) {
    std::string why;
    auto t = target(args, 0, why);
    if (!t) return Answer::error(why);
    return Answer::value(t->object->activeInHierarchy() ? "1" : "0");
  });

  addCommand("field", [this](const Args& args, std::string_view) {
    if (args.size() != 1) return Answer::error("usage: field <Type.field | Type#n.field>");
    const std::string& targetText = args[0];
    size_t dot = targetText.find('.');
    if (dot == std::string::npos) return Answer::error("usage: field <Type.field | Type#n.field>");
    std::string why;
    auto owner = resolve(std::string_view(targetText).substr(0, dot), why, true);
    if (!owner) return Answer::error(why);
    if (!owner->component)
      return Answer::error("'" + targetText.substr(0, dot) + "' does not name a component type");
    std::string_view fieldName;
    std::optional<size_t> index;
    if (!splitIndex(std::string_view(targetText).substr(dot + 1), fieldName, index))
      return Answer::error("bad field index in '" + targetText + "'");
    const engine::FieldInfo* field = owner->component->typeInfo().field(fieldName);
    if (!field)
      return Answer::error(fmt::format("{} has no field {}", owner->component->typeName(), fieldName));
    if (!index) return Answer::value(field->format(*owner->component));
    if (field->kind != engine::FieldKind::ObjectList)
      return Answer::error(std::string(fieldName) + " is not a list of objects");
    if (*index >= field->size(*owner->component))
      return Answer::error(fmt::format("{} has no entry [{}]", fieldName, *index));
    engine::SceneObject* object = field->object(*owner->component, *index);
    return Answer::value(object ? object->path() : std::string());
  });

  addCommand("count", [this](const Args& args, std::string_view) {
    if (args.size() != 1) return Answer::error("usage: count <Type>");
    const engine::TypeInfo* info = engine::findTypeInfo(args[0]);
    if (!info) return Answer::value("0");  // a type never created has no live components
    size_t n = 0;
    for (engine::Component* c : world_.instancesOf(*info)) n += c->object().isPendingDestroy() ? 0 : 1;
    return Answer::value(std::to_string(n));
  });

  addCommand("get", [this](const Args& args, std::string_view rest) {
    if (args.size() < 2) return Answer::error("usage: get int|float|text <key> [default]");
    const std::string& kind = args[0];
    const std::string& key = args[1];
    std::string_view def = restAfter(rest, 2);
    auto& prefs = world_.prefs();
    if (kind == "int") {
      auto d = def.empty() ? std::optional<int>(0) : engine::parseNumber<int>(def);
      if (!d) return Answer::error("the default of an int key must be an integer");
      return Answer::value(std::to_string(prefs.getInt(key, *d)));
    }
    if (kind == "float") {
      auto d = def.empty() ? std::optional<float>(0.f) : engine::parseNumber<float>(def);
      if (!d) return Answer::error("the default of a float key must be a number");
      return Answer::value(engine::formatFloat(prefs.getFloat(key, *d)));
    }
    if (kind == "text") return Answer::value(prefs.getString(key, def));
    return Answer::error("kind must be int, float or text");
  });

  addCommand("set", [this](const Args& args, std::string_view rest) {
    if (args.size() < 2) return Answer::error("usage: set int|float|text <key> <value>");
    const std::string& kind = args[0];
    const std::string& key = args[1];
    std::string_view value = restAfter(rest, 2);
    auto& prefs = world_.prefs();
    if (kind == "int") {
      auto v = engine::parseNumber<int>(value);
      if (!v) return Answer::error("the value of an int key must be an integer");
      prefs.setInt(key, *v);
    } else if (kind == "float") {
      auto v = engine::parseNumber<float>(value);
      if (!v) return Answer::error("the value of a float key must be a number");
      prefs.setFloat(key, *v);
    } else if (kind == "text") {
      prefs.setString(key, value);
    } else {
      return Answer::error("kind must be int, float or text");
    }
    return Answer::done();
  });

  addCommand("delete", [this](const Args& args, std::string_view) {
    if (args.size() != 1) return Answer::error("usage: delete <key>");
    world_.prefs().deleteKey(args[0]);
    return Answer::done();
  });
}

}  // namespace app
