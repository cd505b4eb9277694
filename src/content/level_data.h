#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "content/json_file.h"
#include "level/level_offers.h"
#include "platform/shooter/weapon.h"

namespace content {

// A cell of a level map: column from the left, row from the top.
struct Cell {
  int col = 0;
  int row = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A level map read from an ASCII file: '#' wall, '.' road, 'P' the player's start, 'Z' a spawn marker.
// Lines starting with ';' are notes for the designer. The edge of the map is all wall.
struct LevelMap {
  static constexpr char kWall = '#';
  static constexpr char kRoad = '.';
  static constexpr char kPlayer = 'P';
  static constexpr char kSpawn = 'Z';
  // World units per cell. The map reads as a top-down picture with +Z up the page and its near-left
  // corner at the world's origin, as the navigation grid built from the same rows lays it out.
  static constexpr float kCellSize = 2.f;

  std::vector<std::string> rows;
  Cell playerStart;
  std::vector<Cell> spawns;  // in reading order: top to bottom, left to right

  int width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
  int height() const { return static_cast<int>(rows.size()); }
  // The centre of a cell on the floor.
  glm::vec3 position(Cell cell) const;
};

// Reads one map; `file` names it in errors.
LevelMap parseLevelMap(std::string_view text, const std::string& file);

// A kind of zombie: the values it gives the zombie's own described fields (checked against them when
// read; what a kind leaves out keeps the zombie's default) and the size of its body.
struct ZombieKind {
  std::string name;
  float scale = 1.f;
  std::vector<FieldSetting> fields;
};

struct LevelInfo {
  std::string name;
  int killTarget = 0;
  std::vector<std::string> zombies;  // kind of the zombie at spawn marker i
  int missionReward = 0;
  float missionHealth = 0.f;
  int missionHeadShots = 0;
  std::array<std::string, 3> objectives;
  LevelMap map;
};

// A gun of the game: the weapon's own settings, what the shop asks for it, and the bars the weapon
// screen shows (0..1, how it compares with the other guns; the settings hold what it does).
struct GunInfo {
  std::string name;  // the weapon object's name; the rocket launcher's contains "vRPG"
  std::string title;
  int price = 0;
  int videos = 0;
  shooter::WeaponSettings settings;
  float rangeBar = 0.6f;
  float damageBar = 0.6f;
  float magBar = 0.6f;
  float recoilBar = 0.6f;
};

struct LevelData {
  static constexpr int kLevelsPerMap = 10;
  std::vector<LevelInfo> city;
  std::vector<LevelInfo> desert;
  std::map<std::string, ZombieKind, std::less<>> zombieKinds;
  std::vector<GunInfo> guns;
  LevelOffers offers;
};

// Reads data/offers.json: a list of the level's four offers, each once, by the names "bullet pack",
// "rocket pack", "health pack" and "paid heal".
LevelOffers readOffers(const std::filesystem::path& path);

// Reads data/levels.json, data/zombies.json, data/guns.json, data/offers.json and levels/<map>_<nn>.txt
// under `contentDir`.
// Throws DataError for the first problem found.
LevelData loadLevelData(const std::filesystem::path& contentDir);

}  // namespace content
