#pragma once

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/core/parse.h"
#include "platform/engine/core/ref.h"

namespace engine {

class Component;
class SceneObject;
struct Template;

// Argument of an operation called by name: none, an integer, a float or a text.
using Arg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, Text };

std::string formatFloat(float value);
std::string formatArg(const Arg& arg);
// Reads `text` as an argument of `kind`; nothing when it does not parse.
std::optional<Arg> parseArg(ArgKind kind, std::string_view text);
// Converts an argument to what an operation takes (int <-> float, none -> 0 / empty).
std::optional<Arg> convertArg(const Arg& arg, ArgKind kind);

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool returnsValue = false;
  // Runs the operation with an argument already converted to `arg` (convertArg); the integer result of
  // an operation that has one.
  std::function<std::optional<int>(Component&, const Arg&)> invoke;
};

enum class FieldKind { Int, Float, Bool, Text, Object, ObjectList, Value };

// The lowest and highest value a number field takes, both included.
template <typename V>
struct Range {
  V min;
  V max;
};

// Marks a described field that no text may set.
struct ReadOnlyField {};
inline constexpr ReadOnlyField ReadOnly{};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Value;
  // The field's limits as text ("0..100"); empty when it has none.
  std::string range;
  std::function<std::string(const Component&)> format;
  // Reads `text` as the field's value (numbers as written, flags 1/0 or true/false, vectors as numbers
  // split by blanks) and, when it parses and lies within the range, stores it; else false with the
  // problem, naming the field, in `why`. Empty for fields no text can set: references, lists, templates.
  std::function<bool(Component&, std::string_view text, std::string& why)> set;
  // The same test without a component: whether `set` would take `text`.
  std::function<bool(std::string_view text, std::string& why)> check;
  // Lists report their length; single values 1.
  std::function<size_t(const Component&)> size;
  // The scene object behind a reference field (entry i of a list); nullptr when empty or not a reference.
  std::function<SceneObject*(const Component&, size_t)> object;
};

// What a component class says of itself: its type name, its operations and fields by name.
class TypeInfo {
 public:
  explicit TypeInfo(std::string_view name) : name_(name) {}
  std::string_view name() const { return name_; }
  const OpInfo* op(std::string_view name) const;
  const FieldInfo* field(std::string_view name) const;
  const std::vector<OpInfo>& ops() const { return ops_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  void addOp(OpInfo op) { ops_.push_back(std::move(op)); }
  void addField(FieldInfo field) { fields_.push_back(std::move(field)); }
  // Sets field `name` of `component` (of this type) from text; false with the problem when there is no
  // such field, it cannot be set, or the value is refused.
  bool set(Component& component, std::string_view name, std::string_view text, std::string& why) const;

 private:
  std::string name_;
  std::vector<OpInfo> ops_;
  std::vector<FieldInfo> fields_;
};

// Every type seen so far, by name (the automation driver resolves "Type#n" through it).
const TypeInfo* findTypeInfo(std::string_view name);
void registerTypeInfo(TypeInfo& info);

namespace detail {

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Item = T;
};

template <typename T>
struct IsRefVector : std::false_type {};
template <typename T, typename A>
struct IsRefVector<std::vector<Ref<T>, A>> : std::true_type {};

std::string objectPath(const SceneObject* object);
SceneObject* objectOf(SceneObject* object);
SceneObject* objectOf(Component* component);
std::string templateName(const Template& t);

template <typename V>
std::string formatValue(const V& v) {
  if constexpr (std::is_same_v<V, bool>) {
    return v ? "1" : "0";
  } else if constexpr (std::is_same_v<V, float>) {
    return formatFloat(v);
  } else if constexpr (std::is_same_v<V, double>) {
    return fmt::format("{}", v);
  } else if constexpr (std::is_enum_v<V>) {
    return fmt::format("{}", static_cast<std::underlying_type_t<V>>(v));
  } else if constexpr (std::is_integral_v<V>) {
    return fmt::format("{}", v);
  } else if constexpr (std::is_same_v<V, std::string>) {
    return v;
  } else if constexpr (IsRef<V>::value) {
    return objectPath(v ? objectOf(v.get()) : nullptr);
  } else if constexpr (std::is_same_v<V, glm::vec2>) {
    return fmt::format("{} {}", formatFloat(v.x), formatFloat(v.y));
  } else if constexpr (std::is_same_v<V, glm::vec3>) {
    return fmt::format("{} {} {}", formatFloat(v.x), formatFloat(v.y), formatFloat(v.z));
  } else if constexpr (std::is_same_v<V, glm::vec4>) {
    return fmt::format("{} {} {} {}", formatFloat(v.x), formatFloat(v.y), formatFloat(v.z), formatFloat(v.w));
  } else if constexpr (std::is_same_v<V, Template>) {
    return templateName(v);
  } else if constexpr (IsVector<V>::value) {
    std::string out;
    for (const auto& item : v) {
      if (!out.empty()) out += ' ';
      out += formatValue(item);
    }
    return out;
  } else {
    static_assert(sizeof(V) == 0, "this field type cannot be described");
  }
}

template <typename V>
constexpr bool kSettable =
    std::is_arithmetic_v<V> || std::is_enum_v<V> || std::is_same_v<V, std::string> ||
    std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> || std::is_same_v<V, glm::vec4>;

std::optional<bool> parseFlag(std::string_view text);
// Reads the numbers of `text`, split by blanks, into `out`; false unless there are exactly `count` finite
// ones.
bool parseFloats(std::string_view text, float* out, int count);

// `text` read as a value of type V; nothing when it does not parse.
template <typename V>
std::optional<V> parseValue(std::string_view text) {
  if constexpr (std::is_same_v<V, bool>) {
    return parseFlag(text);
  } else if constexpr (std::is_enum_v<V>) {
    auto n = parseNumber<std::underlying_type_t<V>>(text);
    if (!n) return std::nullopt;
    return static_cast<V>(*n);
  } else if constexpr (std::is_arithmetic_v<V>) {
    return parseNumber<V>(text);
  } else if constexpr (std::is_same_v<V, std::string>) {
    return std::string(text);
  } else {
    V v{};
    if (!parseFloats(text, &v[0], V::length())) return std::nullopt;
    return v;
  }
}

template <typename V>
constexpr std::string_view valueShape() {
  if constexpr (std::is_same_v<V, bool>) {
    return "1 or 0";
  } else if constexpr (std::is_floating_point_v<V>) {
    return "a number";
  } else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
    return "a whole number";
  } else if constexpr (std::is_same_v<V, std::string>) {
    return "a text";
  } else if constexpr (std::is_same_v<V, glm::vec2>) {
    return "2 numbers";
  } else if constexpr (std::is_same_v<V, glm::vec3>) {
    return "3 numbers";
  } else {
    return "4 numbers";
  }
}

// `text` as a value of field `name`, within `range` when there is one; nothing, with the problem in
// `why`, when it is refused.
template <typename V>
std::optional<V> fieldValue(std::string_view name, const std::optional<Range<V>>& range,
                            std::string_view text, std::string& why) {
  std::optional<V> v = parseValue<V>(text);
  if (!v) {
    why = fmt::format("\"{}\" must be {}, not \"{}\"", name, valueShape<V>(), text);
    return std::nullopt;
  }
  if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
    if (range && (*v < range->min || *v > range->max)) {
      why = fmt::format("\"{}\" is {}, it must lie in {}..{}", name, text, formatValue(range->min),
                        formatValue(range->max));
      return std::nullopt;
    }
  }
  return v;
}

template <typename A>
constexpr ArgKind argKind() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int> || std::is_same_v<D, bool>) {
    return ArgKind::Int;
  } else if constexpr (std::is_same_v<D, float>) {
    return ArgKind::Float;
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return ArgKind::Text;
  } else {
    static_assert(sizeof(D) == 0, "operations take no argument, an int, a float or a text");
  }
}

template <typename A>
std::decay_t<A> argValue(const Arg& arg) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    return std::get<int>(arg) != 0;
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    return std::get<std::string>(arg);
  } else if constexpr (std::is_same_v<D, std::string>) {
    return std::get<std::string>(arg);
  } else {
    return std::get<D>(arg);
  }
}

}  // namespace detail

// Filled once per component class by its static `describe`.
template <typename T>
class Describe {
 public:
  explicit Describe(TypeInfo& info) : info_(info) {}

  template <typename R, typename C>
  requires std::is_base_of_v<C, T> Describe& op(std::string_view name, R (C::*fn)()) {
    static_assert(std::is_void_v<R> || std::is_integral_v<R>, "operations answer nothing or an integer");
    info_.addOp(OpInfo{std::string(name), ArgKind::None, !std::is_void_v<R>,
                       [fn](Component& c, const Arg&) -> std::optional<int> {
                         auto& self = static_cast<T&>(c);
                         if constexpr (std::is_void_v<R>) {
                           (self.*fn)();
                           return std::nullopt;
                         } else {
                           return static_cast<int>((self.*fn)());
                         }
                       }});
    return *this;
  }

  template <typename R, typename C, typename A>
  requires std::is_base_of_v<C, T> Describe& op(std::string_view name, R (C::*fn)(A)) {
    static_assert(std::is_void_v<R>, "operations with an argument answer nothing");
    constexpr ArgKind kind = detail::argKind<A>();
    info_.addOp(
        OpInfo{std::string(name), kind, false, [fn](Component& c, const Arg& arg) -> std::optional<int> {
                 (static_cast<T&>(c).*fn)(detail::argValue<A>(arg));
                 return std::nullopt;
               }});
    return *this;
  }

  // A field of value type is set by text unless marked `ReadOnly`; an enum only given a range.
  template <typename V, typename C>
  requires std::is_base_of_v<C, T> Describe& field(std::string_view name, V C::*member) {
    return field(name, member, std::optional<Range<V>>(), true);
  }

  // State a component keeps for itself (a private member shown for inspection): read, never set.
  template <typename V, typename C>
  requires std::is_base_of_v<C, T> Describe& field(std::string_view name, V C::*member, ReadOnlyField) {
    return field(name, member, std::optional<Range<V>>(), false);
  }

  // A number field that only takes values within `range`, from the driver and from data files alike.
  template <typename V, typename C>
  requires(std::is_base_of_v<C, T> &&
           (std::is_arithmetic_v<V> || std::is_enum_v<V>)) Describe& field(std::string_view name,
                                                                           V C::*member, Range<V> range) {
    return field(name, member, std::optional<Range<V>>(range), true);
  }

 private:
  template <typename V, typename C>
  Describe& field(std::string_view name, V C::*member, std::optional<Range<V>> range, bool settable) {
    FieldInfo f;
    f.name = std::string(name);
    if (range) f.range = detail::formatValue(range->min) + ".." + detail::formatValue(range->max);
    // An enum takes only the numbers its range allows: without one, no text may set it.
    if constexpr (detail::kSettable<V> && !std::is_enum_v<V>) {
      if (settable) addSetStep(f, member, range);
    } else if constexpr (std::is_enum_v<V>) {
      if (settable && range) addSetStep(f, member, range);
    }
    f.format = [member](const Component& c) { return detail::formatValue(static_cast<const T&>(c).*member); };
    f.size = [member](const Component& c) -> size_t {
      if constexpr (detail::IsVector<V>::value) {
        return (static_cast<const T&>(c).*member).size();
      } else {
        return 1;
      }
    };
    if constexpr (detail::IsRef<V>::value) {
      f.kind = FieldKind::Object;
      f.object = [member](const Component& c, size_t i) -> SceneObject* {
        const auto& ref = static_cast<const T&>(c).*member;
        return i == 0 && ref ? detail::objectOf(ref.get()) : nullptr;
      };
    } else if constexpr (detail::IsRefVector<V>::value) {
      f.kind = FieldKind::ObjectList;
      f.object = [member](const Component& c, size_t i) -> SceneObject* {
        const auto& list = static_cast<const T&>(c).*member;
        return i < list.size() && list[i] ? detail::objectOf(list[i].get()) : nullptr;
      };
    } else {
      if constexpr (std::is_same_v<V, bool>) {
        f.kind = FieldKind::Bool;
      } else if constexpr (std::is_floating_point_v<V>) {
        f.kind = FieldKind::Float;
      } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
        f.kind = FieldKind::Int;
      } else if constexpr (std::is_same_v<V, std::string>) {
        f.kind = FieldKind::Text;
      }
      f.object = [](const Component&, size_t) -> SceneObject* { return nullptr; };
    }
    info_.addField(std::move(f));
    return *this;
  }

  template <typename V, typename C>
  static void addSetStep(FieldInfo& f, V C::*member, const std::optional<Range<V>>& range) {
    f.set = [name = f.name, member, range](Component& c, std::string_view text, std::string& why) {
      std::optional<V> v = detail::fieldValue<V>(name, range, text, why);
      if (!v) return false;
      static_cast<T&>(c).*member = std::move(*v);
      return true;
    };
    f.check = [name = f.name, range](std::string_view text, std::string& why) {
      return detail::fieldValue<V>(name, range, text, why).has_value();
    };
  }

  TypeInfo& info_;
};

template <typename T>
concept Described = requires(Describe<T>& d) {
  T::describe(d);
};

// The type information of component class T, built on first use from T::kType and T::describe.
template <typename T>
TypeInfo& typeInfo() {
  static TypeInfo* info = [] {
    static TypeInfo storage(T::kType);
    if constexpr (Described<T>) {
      Describe<T> d(storage);
      T::describe(d);
    }
    registerTypeInfo(storage);
    return &storage;
  }();
  return *info;
}

}  // namespace engine
