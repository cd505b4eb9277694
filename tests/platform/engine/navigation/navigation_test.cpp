#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using engine::NavCell;
using engine::NavGrid;
using Map = std::vector<std::string>;

constexpr float kRoot2 = 1.41421356f;

// Two rooms joined by a gap at the right: the way from one to the other runs around the wall.
const Map kTwoRooms = {
    "#######",  //
    "#.....#",  // z = 3
    "#####.#",  // z = 2
    "#.....#",  // z = 1
    "#######",
};

// The cost of a cell path in cells, after checking that every step is one a walker may take.
float stepsCost(const NavGrid& grid, const std::vector<NavCell>& cells) {
  float cost = 0.f;
  for (size_t i = 1; i < cells.size(); ++i) {
    NavCell a = cells[i - 1], b = cells[i];
    int dx = b.x - a.x, dz = b.z - a.z;
    EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx || dz)) << "not a neighbour step";
    EXPECT_TRUE(grid.isWalkable(b));
    if (dx && dz) {
      EXPECT_TRUE(grid.isWalkable({a.x + dx, a.z}) && grid.isWalkable({a.x, a.z + dz}))
          << "cut a wall corner";
      cost += kRoot2;
    } else {
      cost += 1.f;
    }
  }
  return cost;
}

// A square map of `size` cells, about `wallTenths` in ten of them walls, drawn from `seed` (which moves on).
Map seededMap(int size, uint32_t& seed, uint32_t wallTenths) {
  Map map(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
  for (auto& row : map) {
    for (char& ch : row) {
      seed = seed * 1664525u + 1013904223u;
      if ((seed >> 24) % 10 < wallTenths) ch = '#';
    }
  }
  return map;
}

// A straight walk checked cell by cell, each cell looked up on its own, as slow as it is plain: what the
// grid's own clear-line test must agree with, line for line.
bool walkedClear(const NavGrid& grid, glm::vec3 from, glm::vec3 to) {
  const NavCell a = grid.cellAt(from), b = grid.cellAt(to);
  if (!grid.isWalkable(a) || !grid.isWalkable(b)) return false;
  const glm::vec3 o = grid.origin();
  const float size = grid.cellSize();
  const double fx = (from.x - o.x) / size, fz = (from.z - o.z) / size;
  const double dx = (to.x - from.x) / size, dz = (to.z - from.z) / size;
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double stepX = sx != 0 ? std::abs(1.0 / dx) : inf, stepZ = sz != 0 ? std::abs(1.0 / dz) : inf;
  double nextX = sx > 0 ? (a.x + 1 - fx) * stepX : (sx < 0 ? (fx - a.x) * stepX : inf);
  double nextZ = sz > 0 ? (a.z + 1 - fz) * stepZ : (sz < 0 ? (fz - a.z) * stepZ : inf);
  NavCell c = a;
  const int limit = std::abs(b.x - a.x) + std::abs(b.z - a.z) + 2;
  for (int i = 0; i < limit && c != b; ++i) {
    if (std::abs(nextX - nextZ) < 1e-9) {
      if (!grid.isWalkable({c.x + sx, c.z}) || !grid.isWalkable({c.x, c.z + sz})) return false;
      c = {c.x + sx, c.z + sz};
      nextX += stepX;
      nextZ += stepZ;
    } else if (nextX < nextZ) {
      c.x += sx;
      nextX += stepX;
    } else {
      c.z += sz;
      nextZ += stepZ;
    }
    if (!grid.isWalkable(c)) return false;
  }
  return c == b;
}

// The corners of a walk along `cells`, worked out in the plainest way: the start put on the floor, the
// cells where the way turns and the two beside its ends, the end; then, from each kept corner, every point
// a straight walk reaches is skipped.
std::vector<glm::vec3> plainCorners(const NavGrid& grid, const std::vector<NavCell>& cells, glm::vec3 from,
                                    glm::vec3 to) {
  const float y = grid.origin().y;
  std::vector<glm::vec3> points{grid.isWalkable(grid.cellAt(from)) ? glm::vec3(from.x, y, from.z)
                                                                   : grid.cellCenter(cells.front())};
  for (size_t i = 1; i + 1 < cells.size(); ++i) {
    const bool turns = cells[i + 1].x - cells[i].x != cells[i].x - cells[i - 1].x ||
                       cells[i + 1].z - cells[i].z != cells[i].z - cells[i - 1].z;
    if (turns || i == 1 || i + 2 == cells.size()) points.push_back(grid.cellCenter(cells[i]));
  }
  points.push_back(grid.isWalkable(grid.cellAt(to)) ? glm::vec3(to.x, y, to.z)
                                                    : grid.cellCenter(cells.back()));
  std::vector<glm::vec3> kept{points.front()};
  for (size_t k = 1; k + 1 < points.size(); ++k) {
    if (!grid.isClearLine(kept.back(), points[k + 1])) kept.push_back(points[k]);
  }
  kept.push_back(points.back());
  return kept;
}

// The world is declared before the grid that lives in it.
class GridFixture : public testing::Test {
 protected:
  engine::World world;
  NavGrid& grid = world.createObject("grid").add<NavGrid>();
};

TEST_F(GridFixture, MapTextGivesWallsFloorAndMarkersWithTheFirstLineFarthest) {
  auto result = grid.build({"#P.", "..Z#\r", "#"}, 2.f, {10, 1, 20});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(grid.width(), 4);
  EXPECT_EQ(grid.depth(), 3);
  struct Cell {
    NavCell cell;
    bool floor;
  };
  for (Cell c : {Cell{{0, 2}, false}, Cell{{1, 2}, true}, Cell{{2, 2}, true}, Cell{{3, 2}, false},
                 Cell{{0, 1}, true}, Cell{{2, 1}, true}, Cell{{3, 1}, false}, Cell{{0, 0}, false},
                 Cell{{1, 0}, false}, Cell{{-1, 1}, false}, Cell{{1, 3}, false}}) {
    EXPECT_EQ(grid.isWalkable(c.cell), c.floor) << c.cell.x << "," << c.cell.z;
  }
  ASSERT_EQ(result.markers.size(), 2u);
  EXPECT_EQ(result.markers[0].symbol, 'P');
  EXPECT_EQ(result.markers[0].row, 0);
  EXPECT_EQ(result.markers[0].column, 1);
  EXPECT_EQ(result.markers[0].cell, (NavCell{1, 2}));
  EXPECT_EQ(result.markers[0].position, glm::vec3(13, 1, 25));
  EXPECT_EQ(result.markers[1].symbol, 'Z');
  EXPECT_EQ(result.markers[1].position, glm::vec3(15, 1, 23));
  EXPECT_EQ(grid.cellAt({13.9f, 0, 25.9f}), (NavCell{1, 2}));
  EXPECT_EQ(grid.cellAt({9.9f, 0, 20}), (NavCell{-1, 0}));
}

TEST_F(GridFixture, APointOnACellEdgeLiesInTheCellBeyondItAndAFarPointInNone) {
  grid.reset(4, 4, 2.f, {-3.f, 0.f, 8.f});
  struct Case {
    float x;
    int cell;
  };
  for (const Case& c : {Case{-3.f, 0}, Case{-3.0001f, -1}, Case{-1.f, 1}, Case{-1.0001f, 0}, Case{-5.f, -1},
                        Case{-5.0001f, -2}, Case{-4.f, -1}, Case{4.99f, 3}, Case{5.f, 4}}) {
    EXPECT_EQ(grid.cellAt({c.x, 0.f, 8.f}).x, c.cell) << c.x;
  }
  // Every cell of a long row, on both sides of the origin, is the floor of the point's place in cells.
  for (int i = -4000; i <= 4000; ++i) {
    const float x = static_cast<float>(i) * 0.37f;
    ASSERT_EQ(grid.cellAt({x, 0.f, 8.f}).x, static_cast<int>(std::floor((x + 3.f) / 2.f))) << x;
  }
  for (float far :
       {1e12f, -1e12f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(grid.contains(grid.cellAt({far, 0.f, far}))) << far;
    EXPECT_FALSE(grid.isClearLine({far, 0.f, 9.f}, {-2.f, 0.f, 9.f})) << far;
  }
}

TEST_F(GridFixture, BadMapsAreRefusedWithLineAndColumnAndLeaveTheGridAsItWas) {
  ASSERT_TRUE(grid.build({"...", "..."}).ok);
  struct Bad {
    Map rows;
    float cellSize;
    std::string error;
    int line, column;
  };
  for (const Bad& b : {Bad{{}, 1.f, "the map is empty", 0, 0}, Bad{{"", "\r"}, 1.f, "the map is empty", 0, 0},
                       Bad{{"..", ".\t."}, 1.f, "character 0x09 is not a map cell", 2, 2},
                       Bad{{"#\xc3\xa9"}, 1.f, "character 0xc3 is not a map cell", 1, 2},
                       Bad{{"..."}, 0.f, "cell size 0 is not a positive length", 0, 0}}) {
    auto result = grid.build(b.rows, b.cellSize);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, b.error);
    EXPECT_EQ(result.line, b.line);
    EXPECT_EQ(result.column, b.column);
    EXPECT_TRUE(result.markers.empty());
  }
  EXPECT_EQ(grid.width(), 3);
  EXPECT_EQ(grid.depth(), 2);
}

struct PathCase {
  const char* what;
  Map map;
  NavCell from, to;
  float cost;  // in cells; negative: no way
};
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.what;
}

class Paths : public testing::TestWithParam<PathCase> {
 protected:
  engine::World world;
  NavGrid& grid = world.createObject("grid").add<NavGrid>();
};

TEST_P(Paths, AStarAndTheSharedFieldFindEquallyShortLegalWays) {
  const PathCase& c = GetParam();
  ASSERT_TRUE(grid.build(c.map).ok);
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared field" : "A*");
    auto cells = shared ? grid.findPathShared(c.from, c.to) : grid.findPath(c.from, c.to);
    if (c.cost < 0) {
      EXPECT_TRUE(cells.empty());
      continue;
    }
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), c.from);
    EXPECT_EQ(cells.back(), c.to);
    EXPECT_NEAR(stepsCost(grid, cells), c.cost, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, Paths,
    testing::Values(
        PathCase{"open_diagonal", {".....", ".....", ".....", ".....", "....."}, {0, 0}, {4, 4}, 4 * kRoot2},
        PathCase{"same_cell", {"..."}, {1, 0}, {1, 0}, 0.f},
        // Round the wall through the gap, never across its corners.
        PathCase{"around_a_wall", kTwoRooms, {1, 1}, {1, 3}, 10.f},
        PathCase{"walled_off", {"..#..", "..#..", "..#.."}, {0, 1}, {4, 1}, -1.f},
        // Two walls meeting at a corner close the diagonal between them.
        PathCase{"no_squeeze_between_corners", {".#", "#."}, {0, 1}, {1, 0}, -1.f},
        PathCase{"from_a_wall", {"#.."}, {0, 0}, {2, 0}, -1.f},
        PathCase{"off_the_grid", {"..."}, {0, 0}, {5, 0}, -1.f}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.what); });

TEST_F(GridFixture, SharedFieldMatchesAStarOnALargeMaze) {
  uint32_t seed = 12345;
  ASSERT_TRUE(grid.build(seededMap(48, seed, 3)).ok);
  int compared = 0;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1664525u + 1013904223u;
    NavCell a{static_cast<int>((seed >> 8) % 48), static_cast<int>((seed >> 16) % 48)};
    NavCell b{static_cast<int>((seed >> 3) % 48), static_cast<int>((seed >> 20) % 48)};
    auto astar = grid.findPath(a, b);
    auto shared = grid.findPathShared(a, b);
    ASSERT_EQ(astar.empty(), shared.empty());
    if (astar.empty()) continue;
    ++compared;
    EXPECT_NEAR(stepsCost(grid, astar), stepsCost(grid, shared), 1e-3f);
  }
  EXPECT_GT(compared, 10);
}

TEST_F(GridFixture, WorldPathsAreStraightenedOnlyWhereTheWalkStaysOnFloor) {
  ASSERT_TRUE(grid.build({".....", ".....", "....."}).ok);
  // In an open room the way is one straight line.
  EXPECT_EQ(grid.findPath({0.5f, 0, 0.5f}, {4.5f, 0, 2.5f}),
            (std::vector<glm::vec3>{{0.5f, 0, 0.5f}, {4.5f, 0, 2.5f}}));
  ASSERT_TRUE(grid.build(kTwoRooms).ok);
  const glm::vec3 from{1.3f, 5.f, 1.4f}, to{1.6f, 0.f, 3.7f};
  // Round the two corners of the gap; the start is put on the floor.
  const std::vector<glm::vec3> expected{
      {1.3f, 0.f, 1.4f}, {5.5f, 0, 1.5f}, {5.5f, 0, 3.5f}, {1.6f, 0.f, 3.7f}};
  EXPECT_EQ(grid.findPath(from, to), expected);
  EXPECT_EQ(grid.findPathShared(from, to), expected);
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_TRUE(grid.isClearLine(expected[i - 1], expected[i]));
  // A goal inside a wall is replaced by the floor cell nearest to it.
  auto intoWall = grid.findPath(from, {3.5f, 0, 2.4f});
  ASSERT_FALSE(intoWall.empty());
  EXPECT_EQ(intoWall.back(), glm::vec3(3.5f, 0, 1.5f));
}

TEST_F(GridFixture, StraightWalksAreClearOnlyOnFloorAndNeverAcrossAWallCorner) {
  ASSERT_TRUE(grid.build({"....", ".#..", "..#.", "...."}).ok);
  // z runs 3 (first line) to 0; walls at (1,2) and (2,1).
  struct Line {
    glm::vec3 a, b;
    bool clear;
  };
  for (const Line& l : {Line{{0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}, true},      // along the near edge
                        Line{{0.5f, 0, 0.5f}, {0.5f, 0, 3.5f}, true},      // along the left edge
                        Line{{0.5f, 0, 2.5f}, {2.5f, 0, 2.5f}, false},     // through the wall at (1,2)
                        Line{{1.5f, 0, 1.5f}, {2.5f, 0, 2.5f}, false},     // between the two walls' corners
                        Line{{0.5f, 0, 0.5f}, {3.5f, 0, 3.5f}, false},     // the long diagonal, same corner
                        Line{{0.2f, 0, 0.5f}, {0.8f, 0, 1.9f}, true},      // inside floor cells
                        Line{{0.5f, 0, 0.5f}, {5.5f, 0, 0.5f}, false}}) {  // off the grid
    EXPECT_EQ(grid.isClearLine(l.a, l.b), l.clear)
        << l.a.x << "," << l.a.z << " -> " << l.b.x << "," << l.b.z;
  }
}

TEST_F(GridFixture, ClearLinesAgreeWithACellByCellWalkOnASeededTable) {
  // Ends at cell centres, anywhere in a cell, on grid corners, on cell edges and off the grid; lines along
  // rows and columns (beside walls), diagonals through grid corners, and lines between any two such ends.
  // An open floor too, where only the walk's own steps past the far end can make a line not clear.
  struct Setup {
    float cellSize;
    glm::vec3 origin;
    uint32_t wallTenths;
  };
  for (const Setup& setup : {Setup{2.f, {-3.f, 0.5f, 8.f}, 2}, Setup{0.7f, {1.1f, 0.f, -2.3f}, 2},
                             Setup{1.f, {0.f, 0.f, 0.f}, 0}, Setup{0.3f, {-0.9f, 0.f, 0.6f}, 0}}) {
    SCOPED_TRACE(setup.cellSize);
    uint32_t seed = 777;
    constexpr int kSize = 20;
    ASSERT_TRUE(grid.build(seededMap(kSize, seed, setup.wallTenths), setup.cellSize, setup.origin).ok);
    auto next = [&seed](uint32_t below) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % below;
    };
    auto fraction = [&next]() { return static_cast<float>(next(1000)) / 1000.f; };
    // A point in cell units, by kind: 0 centre, 1 inside, 2 grid corner, 3 on an edge, 4 off the grid.
    auto unitPoint = [&](uint32_t kind) -> glm::vec2 {
      const float x = static_cast<float>(next(kSize)), z = static_cast<float>(next(kSize));
      switch (kind) {
        case 0:
          return {x + 0.5f, z + 0.5f};
        case 1:
          return {x + fraction(), z + fraction()};
        case 2:
          return {x, z};
        case 3:
          return next(2) ? glm::vec2(x, z + fraction()) : glm::vec2(x + fraction(), z);
        default:
          return {next(2) ? -0.5f : kSize + 0.5f, z + fraction()};
      }
    };
    auto world = [&](glm::vec2 u) {
      return setup.origin + glm::vec3(u.x * setup.cellSize, 0.f, u.y * setup.cellSize);
    };
    int clear = 0, blocked = 0;
    for (int i = 0; i < 6000; ++i) {
      glm::vec2 a = unitPoint(next(5)), b = unitPoint(next(5));
      const int reach = static_cast<int>(next(8)) + 1;
      switch (i % 4) {
        case 0:
          b = {a.x + static_cast<float>(reach) * (next(2) ? 1.f : -1.f), a.y};
          break;
        case 1:
          b = {a.x, a.y + static_cast<float>(reach) * (next(2) ? 1.f : -1.f)};
          break;
        case 2: {
          // From a grid corner to another, or from a cell's centre to one: ties at every crossing.
          const bool centre = next(2) != 0;
          a = unitPoint(centre ? 0 : 2);
          const float r = static_cast<float>(reach) - (centre ? 0.5f : 0.f);
          b = a + glm::vec2(next(2) ? r : -r, next(2) ? r : -r);
          break;
        }
        default:
          break;
      }
      const glm::vec3 from = world(a), to = world(b);
      const bool expected = walkedClear(grid, from, to);
      ASSERT_EQ(grid.isClearLine(from, to), expected)
          << from.x << "," << from.z << " -> " << to.x << "," << to.z;
      ++(expected ? clear : blocked);
    }
    EXPECT_GT(clear, 500);
    EXPECT_GT(blocked, 500);
  }
}

TEST_F(GridFixture, WaysKeepJustTheCornersAStraightWalkCannotSkip) {
  uint32_t seed = 4242;
  constexpr int kSize = 40;
  ASSERT_TRUE(grid.build(seededMap(kSize, seed, 3)).ok);
  auto next = [&seed](uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  // Anywhere on the map, walls included, and a little beyond its edges.
  auto point = [&next]() {
    return glm::vec3(static_cast<float>(next(4200)) / 100.f - 1.f, 0.3f,
                     static_cast<float>(next(4200)) / 100.f - 1.f);
  };
  int bent = 0, none = 0;
  for (int i = 0; i < 400; ++i) {
    const glm::vec3 from = point(), to = point();
    const NavCell first = *grid.nearestWalkable(from), last = *grid.nearestWalkable(to);
    const std::vector<NavCell> sharedCells = grid.findPathShared(first, last);
    const std::vector<glm::vec3> shared = grid.findPathShared(from, to);
    std::vector<glm::vec3> ahead{glm::vec3(99.f)};
    const bool found = grid.findPathSharedAhead(from, to, ahead);
    if (sharedCells.empty()) {
      EXPECT_TRUE(shared.empty());
      EXPECT_FALSE(found);
      EXPECT_TRUE(ahead.empty());
      EXPECT_TRUE(grid.findPath(from, to).empty());
      ++none;
      continue;
    }
    EXPECT_EQ(shared, plainCorners(grid, sharedCells, from, to));
    ASSERT_TRUE(found);
    EXPECT_EQ(ahead, std::vector<glm::vec3>(shared.begin() + 1, shared.end()));
    EXPECT_EQ(grid.findPath(from, to), plainCorners(grid, grid.findPath(first, last), from, to));
    if (shared.size() > 2) ++bent;
  }
  EXPECT_GT(bent, 100);
  EXPECT_GT(none, 10);
}

TEST_F(GridFixture, NearestWalkableCell) {
  EXPECT_FALSE(grid.nearestWalkable({0, 0, 0}));  // no grid yet
  ASSERT_TRUE(grid.build({"#####", "#...#", "#####"}).ok);
  struct Case {
    glm::vec3 p;
    NavCell cell;
  };
  for (const Case& c :
       {Case{{2.5f, 0, 1.5f}, {2, 1}}, Case{{2.5f, 0, 2.9f}, {2, 1}}, Case{{0.1f, 0, 0.1f}, {1, 1}},
        Case{{4.9f, 0, 1.5f}, {3, 1}}, Case{{-20.f, 0, 1.5f}, {1, 1}}, Case{{9.f, 0, 40.f}, {3, 1}}}) {
    auto got = grid.nearestWalkable(c.p);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.cell) << c.p.x << "," << c.p.z;
  }
  ASSERT_TRUE(grid.build({"###"}).ok);
  EXPECT_FALSE(grid.nearestWalkable({1, 0, 0}));
}

// ---------------------------------------------------------------- agents

class AgentTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grid.build(kTwoRooms).ok);
    body.transform().setLocalPosition({1.5f, 0, 1.5f});
  }
  engine::NavAgent& agent() {
    if (!agent_) agent_ = &body.add<engine::NavAgent>();
    return *agent_;
  }
  glm::vec3 at() const { return body.transform().position(); }

  engine::World world;
  NavGrid& grid = world.createObject("grid").add<NavGrid>();
  engine::SceneObject& body = world.createObject("zombie");
  engine::NavAgent* agent_ = nullptr;
};

TEST_F(AgentTest, WalksAroundTheWallAndStopsAtTheDestination) {
  auto& a = agent();
  const glm::vec3 goal{1.5f, 0, 3.5f};
  ASSERT_TRUE(a.setDestination(goal));
  EXPECT_TRUE(a.hasPath());
  EXPECT_EQ(a.destination(), goal);
  const float planned = a.remainingDistance();
  EXPECT_GT(planned, 8.f);
  float walked = 0.f;
  glm::vec3 last = at();
  for (int frame = 0; frame < 600 && a.hasPath(); ++frame) {
    world.step();
    float step = glm::distance(last, at());
    EXPECT_LE(step, a.speed / 60.f + 1e-4f);
    walked += step;
    last = at();
    ASSERT_TRUE(a.isOnNavGrid()) << "frame " << frame << " at " << at().x << "," << at().z;
  }
  EXPECT_FALSE(a.hasPath());
  EXPECT_NEAR(glm::distance(at(), goal), 0.f, 1e-4f);
  // Frames that round a corner move less than the way's length, by a little.
  EXPECT_LE(walked, planned + 1e-4f);
  EXPECT_GT(walked, planned - 0.05f);
  EXPECT_EQ(a.velocity(), glm::vec3(0));
  EXPECT_FLOAT_EQ(a.remainingDistance(), 0.f);
  // Facing the way it last walked: from the gap back along -X.
  EXPECT_LT(body.transform().forward().x, -0.9f);
}

TEST_F(AgentTest, SpeedsUpByItsAccelerationUpToItsSpeed) {
  auto& a = agent();
  a.acceleration = 60.f;  // as a zombie sets it
  a.speed = 1.f;
  a.setDestination({4.5f, 0, 1.5f});
  world.step();
  EXPECT_NEAR(at().x, 1.5f + 1.f / 60.f, 1e-5f);
  EXPECT_NEAR(glm::length(a.velocity()), 1.f, 1e-5f);
  a.acceleration = 8.f;
  a.speed = 3.5f;
  world.step();
  EXPECT_NEAR(glm::length(a.velocity()), 1.f + 8.f / 60.f, 1e-4f);
  world.time().setScale(0.f);
  glm::vec3 paused = at();
  world.stepFrames(10);
  EXPECT_EQ(at(), paused);
}

TEST_F(AgentTest, TurnsTowardsItsWayByAtMostItsAngularSpeedAlongTheShorterArc) {
  // Each frame the facing moves along the shorter arc towards the heading by at most angularSpeed, as a
  // spherical interpolation would, and takes the heading itself once it is that close.
  struct Turn {
    const char* what;
    glm::quat start;
    float angularSpeed;
  };
  const glm::vec3 up{0, 1, 0};
  for (const Turn& t :
       {Turn{"quarter turn", glm::angleAxis(glm::radians(90.f), up), 120.f},
        Turn{"about face", glm::angleAxis(glm::radians(-179.f), up), 120.f},
        Turn{"same facing, other sign", -glm::angleAxis(glm::radians(60.f), up), 120.f},
        Turn{"tilted", glm::angleAxis(glm::radians(50.f), glm::normalize(glm::vec3(1, 2, 0))), 90.f},
        Turn{"within a frame's turn", glm::angleAxis(glm::radians(91.f), up), 120.f},
        Turn{"a hair off, turning slowly", glm::angleAxis(glm::radians(90.04f), up), 0.01f}}) {
    SCOPED_TRACE(t.what);
    body.transform().setLocalPosition({1.5f, 0, 1.5f});
    body.transform().setRotation(t.start);
    const glm::quat start = body.transform().rotation();  // as the transform keeps it
    auto& a = agent();
    a.angularSpeed = t.angularSpeed;
    ASSERT_TRUE(a.setDestination({4.5f, 0, 1.5f}));
    world.step();
    const glm::quat want = engine::lookRotation({1, 0, 0});
    const float maxTurn = glm::radians(t.angularSpeed) * world.time().deltaTime();
    const float angle = 2.f * std::acos(std::min(1.f, std::abs(glm::dot(start, want))));
    const glm::quat expected =
        angle <= maxTurn || angle <= 1e-6f ? want : glm::slerp(start, want, maxTurn / angle);
    // Kept by a transform as the agent's facing is.
    engine::Transform& kept = world.createObject("expected").transform();
    kept.setRotation(expected);
    const glm::quat got = body.transform().rotation();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], kept.rotation()[i]) << i;
  }
}

TEST_F(AgentTest, AStoppedAgentStaysAndWalksOnWhenResumed) {
  auto& a = agent();
  a.setDestination({4.5f, 0, 1.5f});
  world.stepFrames(20);
  a.isStopped = true;
  world.step();
  const glm::vec3 stopped = at();
  world.stepFrames(30);
  EXPECT_EQ(at(), stopped);
  EXPECT_EQ(a.velocity(), glm::vec3(0));
  EXPECT_TRUE(a.hasPath());
  // Destinations given while stopped are kept for the walk on.
  EXPECT_TRUE(a.setDestination({5.5f, 0, 1.5f}));
  world.stepFrames(5);
  EXPECT_EQ(at(), stopped);
  a.isStopped = false;
  world.runFor(5.0);
  EXPECT_NEAR(glm::distance(at(), glm::vec3(5.5f, 0, 1.5f)), 0.f, 1e-4f);
}

TEST_F(AgentTest, EnablingPutsTheObjectBackOnTheNearestFloorCell) {
  auto& a = agent();
  a.setDestination({4.5f, 0, 1.5f});
  body.transform().setLocalPosition({3.4f, 2.f, 2.3f});  // into the wall at z = 2
  a.setEnabled(false);
  EXPECT_FALSE(a.hasPath());
  a.setEnabled(true);
  EXPECT_TRUE(a.isOnNavGrid());
  EXPECT_EQ(at(), glm::vec3(3.5f, 0.f, 1.5f));
  // So does activating its object again; a spot on floor is kept as it is.
  body.transform().setLocalPosition({1.25f, 0.f, 3.75f});
  body.setActive(false);
  body.setActive(true);
  EXPECT_EQ(at(), glm::vec3(1.25f, 0.f, 3.75f));
}

TEST_F(AgentTest, StopsShortByItsStoppingDistance) {
  auto& a = agent();
  a.stoppingDistance = 1.f;
  a.setDestination({5.5f, 0, 1.5f});
  world.runFor(5.0);
  EXPECT_FALSE(a.hasPath());
  EXPECT_NEAR(at().x, 4.5f, 1e-3f);
}

TEST_F(AgentTest, RefusesWithoutAGridOrAWay) {
  engine::World bare;
  auto& lone = bare.createObject("lone").add<engine::NavAgent>();
  EXPECT_FALSE(lone.setDestination({1, 0, 1}));
  EXPECT_FALSE(lone.hasPath());
  auto& a = agent();
  grid.setWalkable({5, 2}, false);  // close the gap
  EXPECT_FALSE(a.setDestination({1.5f, 0, 3.5f}));
  EXPECT_FALSE(a.hasPath());
}

TEST_F(AgentTest, TakesANewWayWhenTheWallsChange) {
  ASSERT_TRUE(grid.build({".....", ".....", "....."}).ok);
  body.transform().setLocalPosition({0.5f, 0, 1.5f});
  auto& a = agent();
  a.setDestination({4.5f, 0, 1.5f});
  world.stepFrames(5);
  grid.setWalkable({2, 1}, false);
  grid.setWalkable({2, 2}, false);
  for (int i = 0; i < 300 && a.hasPath(); ++i) {
    world.step();
    ASSERT_TRUE(a.isOnNavGrid());
  }
  EXPECT_NEAR(glm::distance(at(), glm::vec3(4.5f, 0, 1.5f)), 0.f, 1e-4f);
}

TEST_F(AgentTest, FollowsATargetThatMovesWithinItsCell) {
  auto& a = agent();
  a.setDestination({4.2f, 0, 1.2f});
  a.setDestination({4.8f, 0, 1.7f});
  EXPECT_EQ(a.path().back(), glm::vec3(4.8f, 0, 1.7f));
  world.runFor(3.0);
  EXPECT_NEAR(glm::distance(at(), glm::vec3(4.8f, 0, 1.7f)), 0.f, 1e-4f);
}

}  // namespace
