/*
 * Turns the designer's JSON files and ASCII maps into one LevelData and stops at the first thing
 * wrong with them, so that code building scenes can index into the result without checking again.
 * Each kind of record has a key table, built once on first use, which checks the values and writes
 * them into a struct; rules that span several keys or files are checked by hand afterwards. Zombie
 * kinds are read before levels, because each level's zombie list is checked against them. Each
 * level also pulls in its own map file, whose errors name that file and line instead of the JSON.
 */
#include "content/level_data.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "level/level_controller.h"
#include "zombies/npc_zombie_ai.h"

namespace content {

// Rows count downwards in the text but Z grows up the page, so the row is flipped; the half steps
// to the cell's centre. In a map 10 rows high, row 0 lies at z = (9 + 0.5) * 2 = 19, row 9 at z =
// 1, and column 0 at x = 1.
glm::vec3 LevelMap::position(Cell cell) const {
  return {(static_cast<float>(cell.col) + 0.5f) * kCellSize, 0.f,
          (static_cast<float>(height() - 1 - cell.row) + 0.5f) * kCellSize};
}

LevelMap parseLevelMap(std::string_view text, const std::string& file) {
  LevelMap map;
  std::vector<int> lineOfRow;
  int line = 0;
  // Set by a blank line once rows have begun, and an error only if another row follows. Blank
  // lines before the first row or after the last are therefore harmless.
  bool blankSeen = false;
  bool hasStart = false;
  size_t at = 0;
  // The last line needs no newline: its end becomes text.size(), which moves `at` one past the
  // size and ends the loop. Empty text still makes one pass and then fails the size check.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++line;
    // The carriage return of a Windows line ending goes first, since it would hide trailing spaces
    // from the next loop. Without both trims, invisible characters would count as cells.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    // Tested before the blank-line rules, so a note may stand between two rows without splitting
    // the map.
    if (!raw.empty() && raw.front() == ';') continue;
    if (raw.empty()) {
      blankSeen = !map.rows.empty();
      continue;
    }
    if (blankSeen) throw DataError(file, line, "a blank line splits the map");
    const int row = static_cast<int>(map.rows.size());
    // The first row sets the width for the rest, which lets later code index every row up to
    // width().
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
        // The order matters: entry i of the level's zombie list belongs to the i-th marker pushed
        // here.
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
  // Past this point there is at least one row, so lineOfRow.front() below is valid.
  if (map.rows.size() < 3 || map.width() < 3)
    throw DataError(file, line, "the map needs at least 3 x 3 cells");

  const int last = map.height() - 1;
  for (int r = 0; r <= last; ++r) {
    const std::string& row = map.rows[r];
    for (int c = 0; c < map.width(); ++c) {
      const bool edge = r == 0 || r == last || c == 0 || c == map.width() - 1;
      // A start or spawn marker on the edge is rejected here as well, not only road.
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

// The accepted keys are "scale" plus one for each described field of NPC_Zombie_AI, so a field
// newly described there can be set from the data without a change here. Values of those fields are
// collected in ZombieKind::fields.
const Keys<ZombieKind>& zombieKeys() {
  static const Keys<ZombieKind> keys = [] {
    std::vector<Key<ZombieKind>> rows{key("scale", &ZombieKind::scale, engine::Range{0.1f, 10.f}, Optional)};
    for (auto& row : fieldKeys(engine::typeInfo<NPC_Zombie_AI>(), &ZombieKind::fields)) {
      rows.push_back(std::move(row));
    }
    return Keys<ZombieKind>(std::move(rows));
  }();
  return keys;
}

std::map<std::string, ZombieKind, std::less<>> readZombieKinds(const std::filesystem::path& path) {
  JsonFile file(path);
  if (!file.root().is_object() || file.root().empty())
    file.fail("", "expected an object of zombie kinds by name");
  std::map<std::string, ZombieKind, std::less<>> kinds;
  for (const auto& [name, v] : file.root().items()) {
    ZombieKind kind;
    // The name comes from the object's key, not from a value inside it.
    kind.name = name;
    zombieKeys().read(file, v, "/" + name, kind, fmt::format("zombie kind \"{}\"", name));
    kinds.emplace(name, std::move(kind));
  }
  return kinds;
}

// "bullets" or "rockets": which counter of the ammunition store the gun draws on, and whether its shots
// blow zombies apart.
void readAmmo(const JsonFile& file, const Json& v, const std::string& at, GunInfo& gun) {
  // A value that is not a string compares unequal to both words and ends in the error below.
  const bool rockets = v == "rockets";
  if (!rockets && v != "bullets")
    file.fail(at, fmt::format("\"ammo\" must be one of \"bullets\", \"rockets\", not {}", v.dump()));
  // Both settings come from the one key, so the counter a gun draws on and the way its shots
  // behave cannot disagree.
  gun.settings.ammoKind = rockets ? LevelController::kRocketEntry : LevelController::kBulletEntry;
  gun.settings.isRocketLauncher = rockets;
}

// Most weapon values sit one level down, in GunInfo::settings; member() chains the two pointers so
// that the JSON stays flat. Their limits come from WeaponSettings itself, while price, videos and
// the bars are limited here.
const Keys<GunInfo>& gunKeys() {
  using S = shooter::WeaponSettings;
  constexpr engine::Range<float> kBar{0.f, 1.f};
  static const Keys<GunInfo> keys{
      key("name", &GunInfo::name),
      key("title", &GunInfo::title),
      key("price", &GunInfo::price, engine::Range{0, 1'000'000'000}),
      key("videos", &GunInfo::videos, engine::Range{0, 1000}),
      key<GunInfo>("ammo", Required, readAmmo),
      key("clipSize", member(&GunInfo::settings, &S::clipSize), S::kClipSizes),
      key("fireRate", member(&GunInfo::settings, &S::fireRate), S::kFireRates),
      key("automatic", member(&GunInfo::settings, &S::automatic)),
      key("reloadTime", member(&GunInfo::settings, &S::reloadTime), S::kReloadTimes),
      key("reloadOneAtATime", member(&GunInfo::settings, &S::reloadOneAtATime)),
      key("unlimitedAmmo", member(&GunInfo::settings, &S::unlimitedAmmo)),
      key("autoReload", member(&GunInfo::settings, &S::autoReload)),
      key("projectileSpeed", member(&GunInfo::settings, &S::projectileSpeed), S::kSpeeds),
      key("damage", member(&GunInfo::settings, &S::damage), S::kDamages, Optional),
      key("range", member(&GunInfo::settings, &S::range), S::kRanges, Optional),
      key("rangeBar", &GunInfo::rangeBar, kBar),
      key("damageBar", &GunInfo::damageBar, kBar),
      key("magBar", &GunInfo::magBar, kBar),
      key("recoilBar", &GunInfo::recoilBar, kBar),
  };
  return keys;
}

// The order of the list is kept and has meaning, as gun 0 is held to a rule of its own at the end.
std::vector<GunInfo> readGuns(const std::filesystem::path& path) {
  JsonFile file(path);
  if (!file.root().is_array() || file.root().empty()) file.fail("", "expected a list of guns");
  std::vector<GunInfo> guns;
  for (size_t i = 0; i < file.root().size(); ++i) {
    const std::string at = "/" + std::to_string(i);
    GunInfo gun;
    gunKeys().read(file, file.root()[i], at, gun, fmt::format("gun {}", i));
    // Compares with the guns already accepted, so the error points at the later of two equal
    // names.
    for (const auto& other : guns) {
      if (other.name == gun.name) file.fail(at + "/name", fmt::format("a second gun named \"{}\"", gun.name));
    }
    // The rule holds both ways and minds upper and lower case: a "vRPG" gun with bullets fails,
    // and so does a gun without "vRPG" in its name that has rockets.
    const bool rocketName = gun.name.find("vRPG") != std::string::npos;
    if (rocketName != gun.settings.isRocketLauncher)
      file.fail(at + "/ammo",
                "rockets are fired only by a gun whose name contains \"vRPG\", and it fires only them");
    guns.push_back(std::move(gun));
  }
  // The list was found non-empty at the top, so front() is valid.
  if (guns.front().settings.isRocketLauncher) file.fail("/0", "gun 0 is always owned and must fire bullets");
  return guns;
}

// A list of texts, each non-empty.
std::vector<std::string> readTexts(const JsonFile& file, const Json& v, const std::string& at,
                                   std::string_view key, std::string_view what) {
  file.list(v, at, fmt::format("\"{}\"", key));
  std::vector<std::string> texts;
  for (size_t i = 0; i < v.size(); ++i) texts.push_back(file.text(v[i], at + "/" + std::to_string(i), what));
  return texts;
}

const Keys<LevelInfo>& levelKeys() {
  static const Keys<LevelInfo> keys{
      key("name", &LevelInfo::name),
      key("killTarget", &LevelInfo::killTarget, engine::Range{1, 1'000'000}),
      key<LevelInfo>("zombies", Required,
                     [](const JsonFile& file, const Json& v, const std::string& at, LevelInfo& level) {
                       level.zombies = readTexts(file, v, at, "zombies", "a zombie kind");
                     }),
      key("missionReward", &LevelInfo::missionReward, engine::Range{0, 1'000'000}),
      key("missionHealth", &LevelInfo::missionHealth, engine::Range{0.f, 100.f}),
      key("missionHeadShots", &LevelInfo::missionHeadShots, engine::Range{0, 1000}),
      key<LevelInfo>("objectives", Required,
                     [](const JsonFile& file, const Json& v, const std::string& at, LevelInfo& level) {
                       // The count must match before the copy, which would otherwise write past
                       // the end of the fixed array or leave entries empty.
                       const auto texts = readTexts(file, v, at, "objectives", "an objective");
                       if (texts.size() != level.objectives.size())
                         file.fail(at, fmt::format("{} objectives, a level has 3", texts.size()));
                       std::copy(texts.begin(), texts.end(), level.objectives.begin());
                     }),
  };
  return keys;
}

// Reads one map's levels in play order, each with its ASCII map, then checks the two against each
// other. `kinds` must already be filled.
std::vector<LevelInfo> readLevels(const JsonFile& file, std::string_view mapName,
                                  const std::filesystem::path& levelsDir,
                                  const std::map<std::string, ZombieKind, std::less<>>& kinds) {
  const std::string at = "/" + std::string(mapName);
  const Json& list = file.list(file.member(file.root(), "", mapName), at, fmt::format("\"{}\"", mapName));
  if (list.size() != LevelData::kLevelsPerMap) {
    file.fail(at, fmt::format("the {} map has {} levels, it needs {}", mapName, list.size(),
                              LevelData::kLevelsPerMap));
  }
  std::vector<LevelInfo> levels;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string lv = at + "/" + std::to_string(i);
    LevelInfo level;
    levelKeys().read(file, list[i], lv, level, fmt::format("level {} of the {} map", i + 1, mapName));

    // File numbers start at 0 while messages count levels from 1: level 1 of the city map is read
    // from city_00.txt.
    const auto mapPath = levelsDir / fmt::format("{}_{:02}.txt", mapName, i);
    level.map = parseLevelMap(readDataFile(mapPath), mapPath.string());
    const int spawns = static_cast<int>(level.map.spawns.size());
    // The target may be lower than the number of markers but not higher: 12 kills on a map with 10
    // markers is refused.
    if (level.killTarget > spawns) {
      file.fail(lv + "/killTarget", fmt::format("\"killTarget\" is {}, but {} has only {} spawn markers",
                                                level.killTarget, mapPath.filename().string(), spawns));
    }
    for (size_t z = 0; z < level.zombies.size(); ++z) {
      // Scene building looks each kind up with at(), which would throw on an unknown name, so a
      // misspelling is caught here with its place in the file.
      if (!kinds.contains(level.zombies[z]))
        file.fail(lv + "/zombies/" + std::to_string(z),
                  fmt::format("unknown zombie kind \"{}\"", level.zombies[z]));
    }
    // Every marker needs a kind at its own index. Extra kinds beyond the markers are accepted.
    if (static_cast<int>(level.zombies.size()) < spawns) {
      file.fail(lv + "/zombies", fmt::format("{} zombie kinds for the {} spawn markers of {}",
                                             level.zombies.size(), spawns, mapPath.filename().string()));
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

}  // namespace

// Nothing partial is returned: an exception from one of the readers leaves here and discards what
// was read so far.
LevelData loadLevelData(const std::filesystem::path& contentDir) {
  LevelData data;
  data.zombieKinds = readZombieKinds(contentDir / "data" / "zombies.json");
  data.guns = readGuns(contentDir / "data" / "guns.json");
  data.offers = readOffers(contentDir / "data" / "offers.json");
  JsonFile levels(contentDir / "data" / "levels.json");
  if (!levels.root().is_object()) levels.fail("", "expected an object with the \"city\" and \"desert\" maps");
  // Catches a misspelled or extra map name, which the two reads below would pass over because they
  // ask only for their own.
  for (const auto& [name, _] : levels.root().items()) {
    if (name != "city" && name != "desert") levels.fail("/" + name, fmt::format("unknown map \"{}\"", name));
  }
  data.city = readLevels(levels, "city", contentDir / "levels", data.zombieKinds);
  data.desert = readLevels(levels, "desert", contentDir / "levels", data.zombieKinds);
  return data;
}

}  // namespace content
