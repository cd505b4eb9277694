#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace content {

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

// Tuning of a kind of zombie; what a kind leaves out keeps the zombie's own default.
struct ZombieKind {
  std::string name;
  std::optional<float> walkSpeed;
  std::optional<float> playerRange;
  std::optional<float> turnSpeed;
  std::optional<float> aiDamge;
  float scale = 1.f;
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

enum class AmmoKind { Bullets, Rockets };

struct GunInfo {
  std::string name;  // the weapon object's name; the rocket launcher's contains "vRPG"
  std::string title;
  int price = 0;
  int videos = 0;
  AmmoKind ammo = AmmoKind::Bullets;
  int clipSize = 1;
  float shotsPerSecond = 1.f;
  bool automatic = false;  // keeps firing while the fire control is held
  float reloadTime = 0.f;
  bool reloadOneByOne = false;
  bool unlimited = false;
  bool autoReload = true;
  // Bars of the weapon screen, 0..1.
  float range = 0.6f;
  float damage = 0.6f;
  float mag = 0.6f;
  float recoil = 0.6f;
};

struct LevelData {
  static constexpr int kLevelsPerMap = 10;
  std::vector<LevelInfo> city;
  std::vector<LevelInfo> desert;
  std::map<std::string, ZombieKind, std::less<>> zombieKinds;
  std::vector<GunInfo> guns;
};

// Reads data/levels.json, data/zombies.json, data/guns.json and levels/<map>_<nn>.txt under `contentDir`.
// Throws DataError for the first problem found.
LevelData loadLevelData(const std::filesystem::path& contentDir);

}  // namespace content
