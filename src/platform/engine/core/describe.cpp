/*
 * Converts between text and typed values, and finds component types, operations and fields by
 * name. A lookup starts at findTypeInfo and goes on to an operation or field of that type;
 * arguments pass through parseArg or convertArg to reach the kind an operation declares, while
 * TypeInfo::set hands text to the field's own setter. Refusals come back as an empty optional,
 * false or nullptr.
 */
#include "platform/engine/core/describe.h"

#include <map>

#include "platform/engine/core/parse.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/scenes.h"

namespace engine {

namespace {
std::map<std::string, TypeInfo*, std::less<>>& typeRegistry() {
  // Built on the first call, so types may register during static initialisation in any order. The
  // transparent std::less<> lets find take a string_view without making a string.
  static std::map<std::string, TypeInfo*, std::less<>> registry;
  return registry;
}

}  // namespace

std::string formatFloat(float value) {
  return fmt::format("{}", value);
}

std::string formatArg(const Arg& arg) {
  if (std::holds_alternative<int>(arg)) return fmt::format("{}", std::get<int>(arg));
  if (std::holds_alternative<float>(arg)) return formatFloat(std::get<float>(arg));
  if (std::holds_alternative<std::string>(arg)) return std::get<std::string>(arg);
  return "";
}

std::optional<Arg> parseArg(ArgKind kind, std::string_view text) {
  switch (kind) {
    case ArgKind::None:
      if (!text.empty()) return std::nullopt;
      return Arg{};
    case ArgKind::Int:
      if (auto v = parseNumber<int>(text)) return Arg{*v};
      return std::nullopt;
    case ArgKind::Float:
      if (auto v = parseNumber<float>(text)) return Arg{*v};
      return std::nullopt;
    case ArgKind::Text:
      return Arg{std::string(text)};
  }
  return std::nullopt;
}

std::optional<Arg> convertArg(const Arg& arg, ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return Arg{};
    case ArgKind::Int:
      if (std::holds_alternative<std::monostate>(arg)) return Arg{0};
      if (std::holds_alternative<int>(arg)) return arg;
      if (std::holds_alternative<float>(arg)) {
        float f = std::get<float>(arg);
        // Only whole values convert: 3.0 gives 3, 3.5 is refused. NaN fails the floor comparison,
        // and the bound, just under the int maximum, refuses infinities and keeps the cast
        // defined.
        if (std::floor(f) != f || std::abs(f) > 2.0e9f) return std::nullopt;
        return Arg{static_cast<int>(f)};
      }
      // Only a string can be left here, so std::get cannot throw.
      return parseArg(kind, std::get<std::string>(arg));
    case ArgKind::Float:
      if (std::holds_alternative<std::monostate>(arg)) return Arg{0.f};
      if (std::holds_alternative<float>(arg)) return arg;
      if (std::holds_alternative<int>(arg)) return Arg{static_cast<float>(std::get<int>(arg))};
      return parseArg(kind, std::get<std::string>(arg));
    case ArgKind::Text:
      return Arg{formatArg(arg)};
  }
  return std::nullopt;
}

// The pointer goes into ops_, so a later addOp may invalidate it. With duplicate names the first
// one added wins.
const OpInfo* TypeInfo::op(std::string_view name) const {
  for (const auto& o : ops_) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
  for (const auto& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool TypeInfo::set(Component& component, std::string_view name, std::string_view text,
                   std::string& why) const {
  const FieldInfo* f = field(name);
  if (!f) {
    why = fmt::format("{} has no field {}", name_, name);
    return false;
  }
  // An empty std::function marks a field that text cannot set; calling it would throw.
  if (!f->set) {
    why = fmt::format("{}.{} cannot be set from a value", name_, name);
    return false;
  }
  if (!f->set(component, text, why)) return false;
  // Runs only after the value is stored; a refused text returns earlier, with the component
  // unchanged.
  component.onFieldSet();
  return true;
}

const TypeInfo* findTypeInfo(std::string_view name) {
  auto& registry = typeRegistry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

// Keeps the pointer, not a copy, so `info` must outlive every lookup. Registering a name again
// replaces the earlier entry.
void registerTypeInfo(TypeInfo& info) {
  typeRegistry()[std::string(info.name())] = &info;
}

namespace detail {
std::optional<bool> parseFlag(std::string_view text) {
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  return std::nullopt;
}

bool parseFloats(std::string_view text, float* out, int count) {
  int n = 0;
  size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t", at);
    if (end == std::string_view::npos) end = text.size();
    // Checked before the write, so `out` never gets more than `count` entries: "1 2 3" with a
    // count of 2 stops at the 3. The numbers already read stay in `out`.
    if (n == count) return false;
    auto v = parseNumber<float>(text.substr(at, end - at));
    if (!v) return false;
    out[n++] = *v;
    at = end;
  }
  return n == count;
}

std::string objectPath(const SceneObject* object) {
  return object ? object->path() : std::string();
}
SceneObject* objectOf(SceneObject* object) {
  return object;
}
// Together with the overload above, lets a reference to a component and one to a scene object both
// resolve to a scene object.
SceneObject* objectOf(Component* component) {
  return component ? &component->object() : nullptr;
}
std::string templateName(const Template& t) {
  return t.name;
}
}  // namespace detail

}  // namespace engine
