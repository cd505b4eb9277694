#include "platform/engine/core/describe.h"

#include <map>

#include "platform/engine/core/parse.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/scenes.h"

namespace engine {

namespace {
std::map<std::string, TypeInfo*, std::less<>>& typeRegistry() {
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
        if (std::floor(f) != f || std::abs(f) > 2.0e9f) return std::nullopt;
        return Arg{static_cast<int>(f)};
      }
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

const TypeInfo* findTypeInfo(std::string_view name) {
  auto& registry = typeRegistry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

void registerTypeInfo(TypeInfo& info) {
  typeRegistry()[std::string(info.name())] = &info;
}

namespace detail {
std::string objectPath(const SceneObject* object) {
  return object ? object->path() : std::string();
}
SceneObject* objectOf(SceneObject* object) {
  return object;
}
SceneObject* objectOf(Component* component) {
  return component ? &component->object() : nullptr;
}
std::string templateName(const Template& t) {
  return t.name;
}
}  // namespace detail

}  // namespace engine
