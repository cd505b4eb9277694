#include "content/level_data.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace content {

DataError::DataError(std::string file, int line, std::string problem)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, problem)
                                  : fmt::format("{}: {}", file, problem)),
      file_(std::move(file)),
      line_(line),
      problem_(std::move(problem)) {}

glm::vec3 LevelMap::position(Cell cell) const {
  return {(static_cast<float>(cell.col) + 0.5f) * kCellSize, 0.f,
          (static_cast<float>(height() - 1 - cell.row) + 0.5f) * kCellSize};
}

LevelMap parseLevelMap(std::string_view text, const std::string& file) {
  LevelMap map;
  std::vector<int> lineOfRow;
  int line = 0;
  bool blankSeen = false;
  bool hasStart = false;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    if (!raw.empty() && raw.front() == ';') continue;
    if (raw.empty()) {
      blankSeen = !map.rows.empty();
      continue;
    }
    if (blankSeen) throw DataError(file, line, "a blank line splits the map");
    const int row = static_cast<int>(map.rows.size());
    if (!map.rows.empty() && static_cast<int>(raw.size()) != map.width()) {
      throw DataError(file, line,
                      fmt::format("row is {} cells wide, the rows above are {}", raw.size(), map.width()));
    }
    for (size_t col = 0; col < raw.size(); ++col) {
      const char c = raw[col];
      const Cell cell{static_cast<int>(col), row};
      if (c == LevelMap::kPlayer) {
        if (hasStart)
          throw DataError(file, line, fmt::format("a second player start 'P' at column {}", col + 1));
        hasStart = true;
        map.playerStart = cell;
      } else if (c == LevelMap::kSpawn) {
        map.spawns.push_back(cell);
      } else if (c != LevelMap::kWall && c != LevelMap::kRoad) {
        throw DataError(
            file, line,
            fmt::format("unknown cell '{}' at column {} (use # wall, . road, P start, Z spawn)",
                        std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "?", col + 1));
      }
    }
    map.rows.emplace_back(raw);
    lineOfRow.push_back(line);
  }
  if (map.rows.size() < 3 || map.width() < 3)
    throw DataError(file, line, "the map needs at least 3 x 3 cells");

  const int last = map.height() - 1;
  for (int r = 0; r <= last; ++r) {
    const std::string& row = map.rows[r];
    for (int c = 0; c < map.width(); ++c) {
      const bool edge = r == 0 || r == last || c == 0 || c == map.width() - 1;
      if (edge && row[c] != LevelMap::kWall) {
        throw DataError(
            file, lineOfRow[r],
            fmt::format("the edge of the map must be wall, found '{}' at column {}", row[c], c + 1));
      }
    }
  }
  if (!hasStart) throw DataError(file, lineOfRow.front(), "no player start 'P' in the map");
  if (map.spawns.empty()) throw DataError(file, lineOfRow.front(), "no spawn marker 'Z' in the map");
  return map;
}

namespace {

using nlohmann::json;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path.string(), 0, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line on which each value of a JSON text starts, by JSON pointer ("/city/3/killTarget"). Runs only
// over text that has already parsed, so it checks nothing.
class JsonLines {
 public:
  explicit JsonLines(std::string_view text) : s_(text) { value(""); }
  // The line of `pointer`, or of its nearest parent that has one.
  int of(std::string pointer) const {
    while (true) {
      if (auto it = lines_.find(pointer); it != lines_.end()) return it->second;
      if (pointer.empty()) return 1;
      pointer.erase(pointer.rfind('/'));
    }
  }

 private:
  void space() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) {
      if (s_[i_] == '\n') ++line_;
      ++i_;
    }
  }
  std::string string() {
    std::string out;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] == '\\') ++i_;
      if (i_ < s_.size()) out += s_[i_++];
    }
    ++i_;
    return out;
  }
  void value(const std::string& pointer) {
    space();
    if (i_ >= s_.size()) return;
    lines_[pointer] = line_;
    const char c = s_[i_];
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      space();
      for (int n = 0; i_ < s_.size() && s_[i_] != close; ++n) {
        if (c == '{') {
          std::string key = string();
          space();
          ++i_;  // ':'
          value(pointer + "/" + key);
        } else {
          value(pointer + "/" + std::to_string(n));
        }
        space();
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
        space();
      }
      ++i_;
    } else if (c == '"') {
      string();
    } else {
      while (i_ < s_.size() && std::string_view(",]} \t\r\n").find(s_[i_]) == std::string_view::npos) ++i_;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  std::unordered_map<std::string, int> lines_;
};

// One parsed JSON file with the means to blame a line of it.
class JsonFile {
 public:
  explicit JsonFile(const std::filesystem::path& path) : name_(path.string()), text_(readFile(path)) {
    try {
      root_ = json::parse(text_);
    } catch (const json::parse_error& e) {
      const size_t upTo = std::min(text_.size(), e.byte == 0 ? size_t{0} : e.byte - 1);
      const int line = 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + upTo, '\n'));
      std::string what = e.what();
      if (auto colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
      throw DataError(name_, line, "not valid JSON: " + what);
    }
    lines_.emplace(text_);
  }

  const json& root() const { return root_; }
  [[noreturn]] void fail(const std::string& pointer, const std::string& problem) const {
    throw DataError(name_, lines_->of(pointer), problem);
  }

  // The member `key` of the object at `pointer`, of the kind `want` ("an integer", ...).
  const json& member(const json& object, const std::string& pointer, std::string_view key) const {
    if (!object.is_object()) fail(pointer, "expected an object");
    auto it = object.find(key);
    if (it == object.end()) fail(pointer, fmt::format("\"{}\" is missing", key));
    return *it;
  }
  int integer(const json& object, const std::string& pointer, std::string_view key, int min, int max) const {
    const json& v = member(object, pointer, key);
    const std::string at = pointer + "/" + std::string(key);
    if (!v.is_number_integer()) fail(at, fmt::format("\"{}\" must be a whole number", key));
    const auto n = v.get<long long>();
    if (n < min || n > max) fail(at, fmt::format("\"{}\" is {}, it must lie in {}..{}", key, n, min, max));
    return static_cast<int>(n);
  }
  float numberValue(const json& v, const std::string& at, std::string_view key, float min, float max) const {
    if (!v.is_number()) fail(at, fmt::format("\"{}\" must be a number", key));
    const auto n = v.get<double>();
    if (!(n >= min && n <= max))
      fail(at, fmt::format("\"{}\" is {}, it must lie in {}..{}", key, n, min, max));
    return static_cast<float>(n);
  }
  float number(const json& object, const std::string& pointer, std::string_view key, float min,
               float max) const {
    return numberValue(member(object, pointer, key), pointer + "/" + std::string(key), key, min, max);
  }
  std::optional<float> optionalNumber(const json& object, const std::string& pointer, std::string_view key,
                                      float min, float max) const {
    if (!object.contains(key)) return std::nullopt;
    return numberValue(object.at(key), pointer + "/" + std::string(key), key, min, max);
  }
  std::string textValue(const json& v, const std::string& at, std::string_view what) const {
    if (!v.is_string()) fail(at, fmt::format("{} must be a text", what));
    if (v.get_ref<const std::string&>().empty()) fail(at, fmt::format("{} is empty", what));
    return v.get<std::string>();
  }
  std::string text(const json& object, const std::string& pointer, std::string_view key) const {
    return textValue(member(object, pointer, key), pointer + "/" + std::string(key),
                     fmt::format("\"{}\"", key));
  }
  bool flag(const json& object, const std::string& pointer, std::string_view key) const {
    const json& v = member(object, pointer, key);
    if (!v.is_boolean())
      fail(pointer + "/" + std::string(key), fmt::format("\"{}\" must be true or false", key));
    return v.get<bool>();
  }
  const json& array(const json& object, const std::string& pointer, std::string_view key) const {
    const json& v = member(object, pointer, key);
    if (!v.is_array()) fail(pointer + "/" + std::string(key), fmt::format("\"{}\" must be a list", key));
    return v;
  }

 private:
  std::string name_;
  std::string text_;
  json root_;
  std::optional<JsonLines> lines_;
};

constexpr float kMaxFloat = 1e6f;

std::map<std::string, ZombieKind, std::less<>> readZombieKinds(const std::filesystem::path& path) {
  JsonFile file(path);
  if (!file.root().is_object() || file.root().empty())
    file.fail("", "expected an object of zombie kinds by name");
  std::map<std::string, ZombieKind, std::less<>> kinds;
  for (const auto& [name, v] : file.root().items()) {
    const std::string at = "/" + name;
    if (!v.is_object()) file.fail(at, fmt::format("zombie kind \"{}\" must be an object", name));
    for (const auto& [key, _] : v.items()) {
      static const std::vector<std::string> known{"walkSpeed", "playerRange", "turnSpeed", "aiDamge",
                                                  "scale"};
      if (std::find(known.begin(), known.end(), key) == known.end())
        file.fail(at + "/" + key, fmt::format("unknown setting \"{}\" of zombie kind \"{}\"", key, name));
    }
    ZombieKind kind;
    kind.name = name;
    kind.walkSpeed = file.optionalNumber(v, at, "walkSpeed", 0.f, 100.f);
    kind.playerRange = file.optionalNumber(v, at, "playerRange", 0.f, kMaxFloat);
    kind.turnSpeed = file.optionalNumber(v, at, "turnSpeed", 0.f, 1000.f);
    kind.aiDamge = file.optionalNumber(v, at, "aiDamge", 0.f, 100.f);
    kind.scale = file.optionalNumber(v, at, "scale", 0.1f, 10.f).value_or(1.f);
    kinds.emplace(name, std::move(kind));
  }
  return kinds;
}

std::vector<GunInfo> readGuns(const std::filesystem::path& path) {
  JsonFile file(path);
  if (!file.root().is_array() || file.root().empty()) file.fail("", "expected a list of guns");
  std::vector<GunInfo> guns;
  for (size_t i = 0; i < file.root().size(); ++i) {
    const json& v = file.root()[i];
    const std::string at = "/" + std::to_string(i);
    GunInfo gun;
    gun.name = file.text(v, at, "name");
    for (const auto& other : guns) {
      if (other.name == gun.name) file.fail(at + "/name", fmt::format("a second gun named \"{}\"", gun.name));
    }
    gun.title = file.text(v, at, "title");
    gun.price = file.integer(v, at, "price", 0, 1'000'000'000);
    gun.videos = file.integer(v, at, "videos", 0, 1000);
    const std::string ammo = file.text(v, at, "ammo");
    if (ammo == "bullets") {
      gun.ammo = AmmoKind::Bullets;
    } else if (ammo == "rockets") {
      gun.ammo = AmmoKind::Rockets;
    } else {
      file.fail(at + "/ammo", fmt::format("\"ammo\" is \"{}\", it must be \"bullets\" or \"rockets\"", ammo));
    }
    const bool rocketName = gun.name.find("vRPG") != std::string::npos;
    if (rocketName != (gun.ammo == AmmoKind::Rockets))
      file.fail(at + "/ammo",
                "rockets are fired only by a gun whose name contains \"vRPG\", and it fires only them");
    gun.clipSize = file.integer(v, at, "clipSize", 1, 1000);
    gun.shotsPerSecond = file.number(v, at, "shotsPerSecond", 0.1f, 60.f);
    gun.automatic = file.flag(v, at, "automatic");
    gun.reloadTime = file.number(v, at, "reloadTime", 0.f, 60.f);
    gun.reloadOneByOne = file.flag(v, at, "reloadOneByOne");
    gun.unlimited = file.flag(v, at, "unlimited");
    gun.autoReload = file.flag(v, at, "autoReload");
    gun.range = file.number(v, at, "range", 0.f, 1.f);
    gun.damage = file.number(v, at, "damage", 0.f, 1.f);
    gun.mag = file.number(v, at, "mag", 0.f, 1.f);
    gun.recoil = file.number(v, at, "recoil", 0.f, 1.f);
    guns.push_back(std::move(gun));
  }
  if (guns.front().ammo != AmmoKind::Bullets) file.fail("/0", "gun 0 is always owned and must fire bullets");
  return guns;
}

std::vector<LevelInfo> readLevels(const JsonFile& file, std::string_view mapName,
                                  const std::filesystem::path& levelsDir,
                                  const std::map<std::string, ZombieKind, std::less<>>& kinds) {
  const std::string at = "/" + std::string(mapName);
  const json& list = file.array(file.root(), "", mapName);
  if (list.size() != LevelData::kLevelsPerMap) {
    file.fail(at, fmt::format("the {} map has {} levels, it needs {}", mapName, list.size(),
                              LevelData::kLevelsPerMap));
  }
  std::vector<LevelInfo> levels;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& v = list[i];
    const std::string lv = at + "/" + std::to_string(i);
    LevelInfo level;
    level.name = file.text(v, lv, "name");

    const auto mapPath = levelsDir / fmt::format("{}_{:02}.txt", mapName, i);
    level.map = parseLevelMap(readFile(mapPath), mapPath.string());
    const int spawns = static_cast<int>(level.map.spawns.size());

    level.killTarget = file.integer(v, lv, "killTarget", 1, 1'000'000);
    if (level.killTarget > spawns) {
      file.fail(lv + "/killTarget", fmt::format("\"killTarget\" is {}, but {} has only {} spawn markers",
                                                level.killTarget, mapPath.filename().string(), spawns));
    }
    const json& zombies = file.array(v, lv, "zombies");
    for (size_t z = 0; z < zombies.size(); ++z) {
      const std::string zat = lv + "/zombies/" + std::to_string(z);
      std::string kind = file.textValue(zombies[z], zat, "a zombie kind");
      if (!kinds.contains(kind)) file.fail(zat, fmt::format("unknown zombie kind \"{}\"", kind));
      level.zombies.push_back(std::move(kind));
    }
    if (static_cast<int>(level.zombies.size()) < spawns) {
      file.fail(lv + "/zombies", fmt::format("{} zombie kinds for the {} spawn markers of {}",
                                             level.zombies.size(), spawns, mapPath.filename().string()));
    }
    level.missionReward = file.integer(v, lv, "missionReward", 0, 1'000'000);
    level.missionHealth = file.number(v, lv, "missionHealth", 0.f, 100.f);
    level.missionHeadShots = file.integer(v, lv, "missionHeadShots", 0, 1000);
    const json& objectives = file.array(v, lv, "objectives");
    if (objectives.size() != level.objectives.size())
      file.fail(lv + "/objectives", fmt::format("{} objectives, a level has 3", objectives.size()));
    for (size_t o = 0; o < objectives.size(); ++o) {
      level.objectives[o] =
          file.textValue(objectives[o], lv + "/objectives/" + std::to_string(o), "an objective");
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

}  // namespace

LevelData loadLevelData(const std::filesystem::path& contentDir) {
  LevelData data;
  data.zombieKinds = readZombieKinds(contentDir / "data" / "zombies.json");
  data.guns = readGuns(contentDir / "data" / "guns.json");
  JsonFile levels(contentDir / "data" / "levels.json");
  if (!levels.root().is_object()) levels.fail("", "expected an object with the \"city\" and \"desert\" maps");
  data.city = readLevels(levels, "city", contentDir / "levels", data.zombieKinds);
  data.desert = readLevels(levels, "desert", contentDir / "levels", data.zombieKinds);
  return data;
}

}  // namespace content
