#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace engine {

// A cell of the grid: x counts columns from the left (-X) edge, z counts rows from the near (-Z) edge.
struct NavCell {
  int x = 0;
  int z = 0;
  friend bool operator==(const NavCell&, const NavCell&) = default;
};

// A character of the map other than '#', '.' and ' ': a walkable cell that the level reads as a marker.
struct MapMarker {
  char symbol = 0;
  int row = 0;     // 0-based line of the text
  int column = 0;  // 0-based character of the line
  NavCell cell;
  glm::vec3 position{0.f};  // the cell's centre on the floor
};

struct NavMapResult {
  bool ok = false;
  std::string error;  // what is wrong, when not ok
  int line = 0;       // 1-based line and column of the fault (0 when it concerns the whole map)
  int column = 0;
  std::vector<MapMarker> markers;  // in reading order
};

// The walkable area of a level: a grid of square cells on the floor plane y = origin().y, made from an
// ASCII map. The grid does not follow its object's transform.
//
// Map text reads like a top-down picture with +Z up the page: the first line is the far edge (largest Z),
// the first character of a line the left edge (smallest X). '#' is a wall; '.' and ' ' are floor; every
// other printable character is floor carrying a marker (spawn points, the player's start). A line shorter
// than the longest is wall beyond its end. A trailing '\r' is dropped. origin() is the world position of
// the map's near-left corner; cell (x, z) covers [x, x+1) x [z, z+1) cell sizes from there.
//
// Paths: A* over cells, 8 neighbours, a diagonal step only when both cells beside it are floor (no
// cutting of wall corners); straight steps cost 1 cell size, diagonal ones sqrt(2).
class NavGrid : public Component {
 public:
  static constexpr std::string_view kType = "NavGrid";

  NavGrid();
  ~NavGrid() override;

  // Replaces the grid with the map in `rows`. On a fault the grid is left as it was.
  NavMapResult build(const std::vector<std::string>& rows, float cellSize = 1.f,
                     glm::vec3 origin = {0, 0, 0});
  // Replaces the grid with `width` x `depth` floor cells.
  void reset(int width, int depth, float cellSize = 1.f, glm::vec3 origin = {0, 0, 0});
  void setWalkable(NavCell cell, bool walkable);

  int width() const { return width_; }
  int depth() const { return depth_; }
  float cellSize() const { return cellSize_; }
  glm::vec3 origin() const { return origin_; }
  // Counts every change of the cells; agents take a new path when it moves on.
  uint64_t revision() const { return revision_; }

  bool contains(NavCell cell) const;
  bool isWalkable(NavCell cell) const;         // false outside the grid
  NavCell cellAt(glm::vec3 worldPoint) const;  // may lie outside the grid
  glm::vec3 cellCenter(NavCell cell) const;    // on the floor plane
  // The floor cell nearest to the point (the point's own cell when it is floor); none on an empty grid.
  std::optional<NavCell> nearestWalkable(glm::vec3 worldPoint) const;

  // A* from cell to cell: every cell of the way, both ends included; empty when there is no way.
  std::vector<NavCell> findPath(NavCell from, NavCell to) const;
  // The way between two world points as corners on the floor plane, straightened where a straight walk
  // stays on floor: starts at `from` (put on the floor), ends at `to`, or at the centre of the floor cell
  // nearest to it when `to` is not on floor. Empty when there is no way.
  std::vector<glm::vec3> findPath(glm::vec3 from, glm::vec3 to) const;
  // The same way as findPath, found through a distance field to the goal cell that the grid keeps for
  // later requests to the same cell (many agents chasing one target share one search).
  std::vector<glm::vec3> findPathShared(glm::vec3 from, glm::vec3 to) const;
  // The cells of that way (as short as the A* way, not always the same cells when several tie).
  std::vector<NavCell> findPathShared(NavCell from, NavCell to) const;
  // findPathShared's corners after its first (where `from` is put on the floor), written over `ahead`:
  // those an agent standing at `from` walks to. False, with `ahead` emptied, when there is no way.
  bool findPathSharedAhead(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& ahead) const;
  // Whether the straight walk between two points stays on floor cells, never crossing a wall corner.
  bool isClearLine(glm::vec3 from, glm::vec3 to) const;
  // Length of a polyline of corners.
  static float pathLength(const std::vector<glm::vec3>& corners);

 private:
  struct Search;
  struct Field;
  // The floor cells a way between two points runs between, and the points it starts and ends at.
  struct Ends {
    NavCell first, last;
    glm::vec3 start, end;
  };

  int index(NavCell c) const { return c.z * width_ + c.x; }
  NavCell cellOf(int index) const { return {index % width_, index / width_}; }
  // Recomputes the allowed steps of the cells in [x0, x1] x [z0, z1].
  void updateMoves(int x0, int z0, int x1, int z1);
  void changed();
  const Field& fieldTo(int goal) const;
  std::optional<Ends> endsOf(glm::vec3 from, glm::vec3 to) const;
  // Hands `visit` every cell of the field's way from `from`, both ends included; false when it breaks off.
  template <class Visit>
  bool walkField(const Field& field, NavCell from, Visit&& visit) const;
  // The corners of the shared way after its start, in way_.
  std::optional<Ends> sharedCorners(glm::vec3 from, glm::vec3 to) const;

  int width_ = 0;
  int depth_ = 0;
  float cellSize_ = 1.f;
  glm::vec3 origin_{0.f};
  std::vector<uint8_t> walkable_;
  std::vector<uint8_t> moves_;  // per cell, bit i: the step kSteps[i] is allowed
  uint64_t revision_ = 0;
  std::unique_ptr<Search> search_;                      // scratch of the A* search, reused
  mutable std::vector<std::unique_ptr<Field>> fields_;  // most recently used first
  mutable std::vector<glm::vec3> way_;                  // scratch of the straightened shared way, reused
};

}  // namespace engine
