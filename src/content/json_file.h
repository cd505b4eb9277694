#pragma once

// The game's data files are JSON read through one reader: `JsonFile` opens and parses a file and blames
// a line of it, and a `Keys<Record>` table says, key by key, which member of a record a value fills,
// the range it must lie in and whether it may be left out. Every error names the file, the line and the
// problem (`DataError`).
//
// A reader for a new file is a record, a table and a call:
//
//   struct Reward { std::string title; int coins = 0; bool daily = false; Kind kind = Kind::Coins; };
//
//   const content::Keys<Reward>& rewardKeys() {
//     static const content::Keys<Reward> keys{
//         content::key("title", &Reward::title),                             // a text of 1..200 letters
//         content::key("coins", &Reward::coins, engine::Range{0, 100000}),  // a whole number in range
//         content::key("daily", &Reward::daily, content::Optional),         // left out: the default
//         content::key("kind", &Reward::kind, content::Choices<Kind>{{"coins", Kind::Coins}, {"gun",
//         Kind::Gun}}),
//     };
//     return keys;
//   }
//
//   content::JsonFile file(contentDir / "data" / "rewards.json");   // refuses a huge or endless file
//   for (size_t i = 0; i < file.root().size(); ++i) {                // after checking root() is a list
//     Reward reward;
//     rewardKeys().read(file, file.root()[i], "/" + std::to_string(i), reward);
//   }
//
// `read` refuses a key the table does not know, a required key that is missing and a value of the wrong
// kind or out of range. A member of a member is named with `member(&Outer::inner, &Inner::value)`, a
// list or anything else with `key(name, Presence, fn)` and the file's own checks (`file.fail`). Checks
// across keys (a name given twice) follow `read` and blame a line with `file.fail(pointer, problem)`.
// A component's own fields are set from a file through its `describe` (see the zombie kinds).

#include <climits>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace content {

using Json = nlohmann::json;

// A broken data file: which file, which line (1-based; 0 when the file cannot be read at all) and what
// is wrong. The game refuses to start with one, so a designer sees the mistake at once.
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, int line, std::string problem);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  int line_;
  std::string problem_;
};

// The game's data files are kilobytes; anything far larger is not one of them.
inline constexpr size_t kMaxDataFileBytes = 1 << 20;
// Brackets inside brackets; the data files nest a handful deep.
inline constexpr int kMaxDataNesting = 64;

// The whole of a data file. Refuses what is not a plain file (a device, a pipe that may never end) and
// a file over `maxBytes`, without reading more than that.
std::string readDataFile(const std::filesystem::path& path, size_t maxBytes = kMaxDataFileBytes);

// One parsed JSON file with the means to blame a line of it. Values are addressed by JSON pointer
// ("/city/3/killTarget").
class JsonFile {
 public:
  explicit JsonFile(const std::filesystem::path& path);
  // A text read elsewhere; `name` stands for the file in errors.
  JsonFile(std::string name, std::string text);
  ~JsonFile();
  JsonFile(const JsonFile&) = delete;
  JsonFile& operator=(const JsonFile&) = delete;

  const Json& root() const { return root_; }
  const std::string& name() const { return name_; }
  // The line on which the value at `pointer` starts, or its nearest parent's.
  int lineOf(const std::string& pointer) const;
  [[noreturn]] void fail(const std::string& pointer, const std::string& problem) const;

  // The member `key` of the object at `pointer`; fails when it is not an object or the key is missing.
  const Json& member(const Json& object, const std::string& pointer, std::string_view key) const;
  // `v` (at `at`) as a list, a non-empty text; `what` names it in the problem ("\"zombies\"").
  const Json& list(const Json& v, const std::string& at, std::string_view what) const;
  std::string text(const Json& v, const std::string& at, std::string_view what) const;

 private:
  class Lines;
  std::string name_;
  std::string text_;
  Json root_;
  std::unique_ptr<Lines> lines_;
};

enum class Presence { Required, Optional };
inline constexpr Presence Required = Presence::Required;
inline constexpr Presence Optional = Presence::Optional;

// The names a key takes for the values of an enumeration, in the order the problem lists them.
template <typename E>
using Choices = std::vector<std::pair<std::string, E>>;

// How a record's member is reached: `&Record::value`, or a member of a member.
template <typename R, typename V>
struct Member {
  std::function<V&(R&)> get;
};
template <typename R, typename V>
Member<R, V> member(V R::*m) {
  return {[m](R& r) -> V& { return r.*m; }};
}
template <typename R, typename S, typename V>
Member<R, V> member(S R::*outer, V S::*inner) {
  return {[outer, inner](R& r) -> V& { return (r.*outer).*inner; }};
}

// Texts are 1..200 letters unless a key says otherwise.
inline constexpr engine::Range<size_t> kNameLength{1, 200};

template <typename R>
struct Key {
  std::string name;
  Presence presence = Required;
  // Reads the value `v`, found at `at`, into the record; fails through the file.
  std::function<void(const JsonFile& file, const Json& v, const std::string& at, R& record)> read;
};

namespace detail {
[[noreturn]] void failKind(const JsonFile& file, const std::string& at, std::string_view key,
                           std::string_view kind);
}  // namespace detail

// A whole number or a number within `range`.
template <typename R, typename N>
requires std::is_arithmetic_v<N> &&
    (!std::is_same_v<N, bool>)Key<R> key(std::string name, Member<R, N> m, engine::Range<N> range,
                                         Presence presence = Required) {
  auto read = [name, m, range](const JsonFile& file, const Json& v, const std::string& at, R& record) {
    if constexpr (std::is_integral_v<N>) {
      static_assert(sizeof(N) < sizeof(long long) || std::is_signed_v<N>,
                    "whole numbers are read as long long");
      if (!v.is_number_integer()) detail::failKind(file, at, name, "a whole number");
      // Read wide, so that a value past N's own limits is refused as out of range rather than wrapped.
      const bool huge = v.is_number_unsigned() && v.get<unsigned long long>() > LLONG_MAX;
      const long long n = huge ? 0 : v.get<long long>();
      if (huge || n < static_cast<long long>(range.min) || n > static_cast<long long>(range.max)) {
        file.fail(at,
                  fmt::format("\"{}\" is {}, it must lie in {}..{}", name, v.dump(), range.min, range.max));
      }
      m.get(record) = static_cast<N>(n);
    } else {
      if (!v.is_number()) detail::failKind(file, at, name, "a number");
      const double n = v.get<double>();
      if (!(n >= static_cast<double>(range.min) && n <= static_cast<double>(range.max))) {
        file.fail(at,
                  fmt::format("\"{}\" is {}, it must lie in {}..{}", name, v.dump(), range.min, range.max));
      }
      m.get(record) = static_cast<N>(n);
    }
  };
  return Key<R>{std::move(name), presence, std::move(read)};
}

// true or false.
template <typename R>
Key<R> key(std::string name, Member<R, bool> m, Presence presence = Required) {
  auto read = [name, m](const JsonFile& file, const Json& v, const std::string& at, R& record) {
    if (!v.is_boolean()) detail::failKind(file, at, name, "true or false");
    m.get(record) = v.get<bool>();
  };
  return Key<R>{std::move(name), presence, std::move(read)};
}

// A text whose length lies within `length`.
template <typename R>
Key<R> key(std::string name, Member<R, std::string> m, engine::Range<size_t> length,
           Presence presence = Required) {
  auto read = [name, m, length](const JsonFile& file, const Json& v, const std::string& at, R& record) {
    if (!v.is_string()) detail::failKind(file, at, name, "a text");
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty() && length.min > 0) file.fail(at, fmt::format("\"{}\" is empty", name));
    if (s.size() < length.min || s.size() > length.max) {
      file.fail(at, fmt::format("\"{}\" is {} letters long, it must be {}..{}", name, s.size(), length.min,
                                length.max));
    }
    m.get(record) = s;
  };
  return Key<R>{std::move(name), presence, std::move(read)};
}
template <typename R>
Key<R> key(std::string name, Member<R, std::string> m, Presence presence = Required) {
  return key(std::move(name), std::move(m), kNameLength, presence);
}

// One of the names of `choices`.
template <typename R, typename E>
requires std::is_enum_v<E> Key<R> key(std::string name, Member<R, E> m, Choices<E> choices,
                                      Presence presence = Required) {
  auto read = [name, m, choices](const JsonFile& file, const Json& v, const std::string& at, R& record) {
    std::string names;
    for (const auto& [text, value] : choices) {
      if (v.is_string() && v.get_ref<const std::string&>() == text) {
        m.get(record) = value;
        return;
      }
      names += (names.empty() ? "\"" : ", \"") + text + "\"";
    }
    file.fail(at, fmt::format("\"{}\" must be one of {}, not {}", name, names, v.dump()));
  };
  return Key<R>{std::move(name), presence, std::move(read)};
}

// The forms above with a plain member pointer.
template <typename R, typename V, typename... Rest>
auto key(std::string name, V R::*m, Rest&&... rest) {
  return key(std::move(name), member(m), std::forward<Rest>(rest)...);
}

// Anything else (a list, a value checked against other data): `read` does the work.
template <typename R>
Key<R> key(std::string name, Presence presence,
           std::function<void(const JsonFile&, const Json&, const std::string&, R&)> read) {
  return Key<R>{std::move(name), presence, std::move(read)};
}

// A value a data file gives a component's described field, as text, for a template to apply with
// `engine::TypeInfo::set`. Read through `fieldKeys`, so it has passed the field's own check already.
struct FieldSetting {
  std::string field;
  std::string value;
};

// `v` (at `at`) as a value of `field`: of the field's kind and taken by its check, range included.
FieldSetting readFieldSetting(const JsonFile& file, const engine::FieldInfo& field, const Json& v,
                              const std::string& at);

// One optional row per field of `type` that a text can set, each kept in the record's `settings`: a data
// file tunes a component through the component's own table of fields.
template <typename R>
std::vector<Key<R>> fieldKeys(const engine::TypeInfo& type, std::vector<FieldSetting> R::*settings) {
  std::vector<Key<R>> keys;
  for (const engine::FieldInfo& f : type.fields()) {
    if (!f.set) continue;
    keys.push_back(
        Key<R>{f.name, Optional,
               [&f, settings](const JsonFile& file, const Json& v, const std::string& at, R& record) {
                 (record.*settings).push_back(readFieldSetting(file, f, v, at));
               }});
  }
  return keys;
}

// The keys of one kind of record in a data file.
template <typename R>
class Keys {
 public:
  Keys(std::initializer_list<Key<R>> keys) : keys_(keys) {}
  explicit Keys(std::vector<Key<R>> keys) : keys_(std::move(keys)) {}

  // Reads the object at `pointer` into `record`: each key through its row, then refuses what the table
  // does not know and what it requires but the object leaves out. `what` names the object in problems
  // ("gun \"vUzi\"").
  void read(const JsonFile& file, const Json& object, const std::string& pointer, R& record,
            std::string_view what = "") const {
    if (!object.is_object())
      file.fail(pointer, what.empty() ? "expected an object" : fmt::format("{} must be an object", what));
    for (const auto& [name, value] : object.items()) {
      if (!find(name)) {
        file.fail(pointer + "/" + name, what.empty() ? fmt::format("unknown key \"{}\"", name)
                                                     : fmt::format("unknown key \"{}\" of {}", name, what));
      }
    }
    for (const Key<R>& k : keys_) {
      auto it = object.find(k.name);
      if (it == object.end()) {
        if (k.presence == Required) file.fail(pointer, fmt::format("\"{}\" is missing", k.name));
        continue;
      }
      k.read(file, *it, pointer + "/" + k.name, record);
    }
  }
  const Key<R>* find(std::string_view name) const {
    for (const Key<R>& k : keys_) {
      if (k.name == name) return &k;
    }
    return nullptr;
  }
  const std::vector<Key<R>>& keys() const { return keys_; }

 private:
  std::vector<Key<R>> keys_;
};

}  // namespace content
