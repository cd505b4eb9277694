#include "platform/engine/navigation/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr float kDiagonal = 1.41421356f;
constexpr float kInf = std::numeric_limits<float>::infinity();
// Neighbour order decides between equally short ways, so it is fixed: straight steps first.
constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// kSteps[kBack[i]] undoes kSteps[i].
constexpr int kBack[8] = {1, 0, 3, 2, 7, 6, 5, 4};
static_assert([] {
  for (int i = 0; i < 8; ++i) {
    if (kSteps[kBack[i]][0] != -kSteps[i][0] || kSteps[kBack[i]][1] != -kSteps[i][1]) return false;
  }
  return true;
}());

// std::floor as an int, without the call into the maths library that std::floor costs here: every
// clear-line test asks for the cells of its two ends. Beyond int's range (and for NaN) it answers INT_MIN,
// a cell off the grid.
int floorToInt(float v) {
  if (!(v > -2147483648.f && v < 2147483648.f)) return std::numeric_limits<int>::min();
  const int i = static_cast<int>(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}

float octile(NavCell a, NavCell b) {
  int dx = std::abs(a.x - b.x), dz = std::abs(a.z - b.z);
  return static_cast<float>(std::max(dx, dz)) + (kDiagonal - 1.f) * static_cast<float>(std::min(dx, dz));
}

struct Open {
  float f;
  float g;
  int index;
};
// Least f first; among equals the one nearer the goal (larger g), then the lower index.
struct OpenAfter {
  bool operator()(const Open& a, const Open& b) const {
    if (a.f != b.f) return a.f > b.f;
    if (a.g != b.g) return a.g < b.g;
    return a.index > b.index;
  }
};

// Turns a way of cells, handed over one at a time, into the corners of a walk along it after its start.
// Only cells where the way turns can become corners (and the second and the last-but-one, beside the
// ends); the rest lie on straight runs between them. From each kept corner, every point that can be
// reached in a straight walk is skipped: a point is kept when the walk from the last kept corner to the
// point after it leaves the floor.
class Corners {
 public:
  Corners(const NavGrid& grid, glm::vec3 start, std::vector<glm::vec3>& out)
      : grid_(grid), out_(out), kept_(start) {}

  void cell(NavCell c) {
    if (cells_ >= 2) {
      const bool turns = c.x - at_.x != at_.x - before_.x || c.z - at_.z != at_.z - before_.z;
      // A cell on a straight run is only wanted when it turns out to be the last but one.
      held_ = !turns && cells_ != 2;
      if (!held_) point(grid_.cellCenter(at_));
    }
    before_ = at_;
    at_ = c;
    ++cells_;
  }

  void finish(glm::vec3 end) {
    if (held_) point(grid_.cellCenter(before_));
    point(end);
    out_.push_back(pending_);
  }

 private:
  void point(glm::vec3 p) {
    if (havePending_ && !grid_.isClearLine(kept_, p)) {
      out_.push_back(pending_);
      kept_ = pending_;
    }
    pending_ = p;
    havePending_ = true;
  }

  const NavGrid& grid_;
  std::vector<glm::vec3>& out_;
  glm::vec3 kept_;          // the last corner kept
  glm::vec3 pending_{0.f};  // the point after it, kept or skipped when the next one comes
  bool havePending_ = false;
  NavCell before_, at_;  // the last two cells handed over
  size_t cells_ = 0;
  bool held_ = false;  // whether before_ lies on a straight run and has not been handed on
};

}  // namespace

struct NavGrid::Search {
  std::vector<float> g;
  std::vector<int> parent;
  std::vector<uint32_t> seen;    // stamp of the search that reached the cell
  std::vector<uint32_t> closed;  // stamp of the search that settled it
  std::vector<Open> heap;
  uint32_t stamp = 0;

  void prepare(size_t cells) {
    if (g.size() != cells) {
      g.assign(cells, 0.f);
      parent.assign(cells, -1);
      seen.assign(cells, 0);
      closed.assign(cells, 0);
      stamp = 0;
    }
    if (++stamp == 0) {  // wrapped: forget every old stamp
      std::fill(seen.begin(), seen.end(), 0);
      std::fill(closed.begin(), closed.end(), 0);
      stamp = 1;
    }
    heap.clear();
  }
};

// Distances (in cells) from every cell to one goal cell.
struct NavGrid::Field {
  int goal = -1;
  uint64_t revision = 0;
  std::vector<float> distance;
  std::vector<int8_t> step;  // the kSteps entry one cell nearer the goal; -1 at the goal and where unreached
};

NavGrid::NavGrid() : search_(std::make_unique<Search>()) {}
NavGrid::~NavGrid() = default;

NavMapResult NavGrid::build(const std::vector<std::string>& rows, float cellSize, glm::vec3 origin) {
  NavMapResult result;
  if (!(cellSize > 0.f) || !std::isfinite(cellSize)) {
    result.error = fmt::format("cell size {} is not a positive length", cellSize);
    return result;
  }
  std::vector<std::string_view> lines;
  size_t width = 0;
  for (const std::string& row : rows) {
    std::string_view line(row);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    width = std::max(width, line.size());
  }
  if (lines.empty() || width == 0) {
    result.error = "the map is empty";
    return result;
  }
  const int w = static_cast<int>(width), d = static_cast<int>(lines.size());
  std::vector<uint8_t> walkable(width * lines.size(), 0);
  for (int r = 0; r < d; ++r) {
    const int z = d - 1 - r;
    for (int c = 0; c < static_cast<int>(lines[r].size()); ++c) {
      const char ch = lines[r][c];
      const auto code = static_cast<unsigned char>(ch);
      if (code < 0x20 || code > 0x7e) {
        result.error = fmt::format("character 0x{:02x} is not a map cell", code);
        result.line = r + 1;
        result.column = c + 1;
        result.markers.clear();
        return result;
      }
      if (ch == '#') continue;
      walkable[static_cast<size_t>(z * w + c)] = 1;
      if (ch != '.' && ch != ' ') {
        MapMarker m;
        m.symbol = ch;
        m.row = r;
        m.column = c;
        m.cell = {c, z};
        result.markers.push_back(m);
      }
    }
  }
  width_ = w;
  depth_ = d;
  cellSize_ = cellSize;
  origin_ = origin;
  walkable_ = std::move(walkable);
  updateMoves(0, 0, width_ - 1, depth_ - 1);
  changed();
  for (MapMarker& m : result.markers) m.position = cellCenter(m.cell);
  result.ok = true;
  return result;
}

void NavGrid::reset(int width, int depth, float cellSize, glm::vec3 origin) {
  width_ = std::max(0, width);
  depth_ = std::max(0, depth);
  cellSize_ = cellSize > 0.f ? cellSize : 1.f;
  origin_ = origin;
  walkable_.assign(static_cast<size_t>(width_) * static_cast<size_t>(depth_), 1);
  updateMoves(0, 0, width_ - 1, depth_ - 1);
  changed();
}

void NavGrid::setWalkable(NavCell cell, bool walkable) {
  if (!contains(cell)) return;
  uint8_t& v = walkable_[static_cast<size_t>(index(cell))];
  if (v == static_cast<uint8_t>(walkable)) return;
  v = walkable;
  updateMoves(cell.x - 1, cell.z - 1, cell.x + 1, cell.z + 1);
  changed();
}

void NavGrid::changed() {
  ++revision_;
  fields_.clear();
}

void NavGrid::updateMoves(int x0, int z0, int x1, int z1) {
  moves_.resize(walkable_.size());
  for (int z = std::max(0, z0); z <= std::min(depth_ - 1, z1); ++z) {
    for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
      uint8_t bits = 0;
      if (isWalkable({x, z})) {
        for (int i = 0; i < 8; ++i) {
          const int dx = kSteps[i][0], dz = kSteps[i][1];
          bool ok = isWalkable({x + dx, z + dz}) &&
                    (dx == 0 || dz == 0 || (isWalkable({x + dx, z}) && isWalkable({x, z + dz})));
          if (ok) bits |= static_cast<uint8_t>(1u << i);
        }
      }
      moves_[static_cast<size_t>(z * width_ + x)] = bits;
    }
  }
}

bool NavGrid::contains(NavCell cell) const {
  return cell.x >= 0 && cell.z >= 0 && cell.x < width_ && cell.z < depth_;
}

bool NavGrid::isWalkable(NavCell cell) const {
  return contains(cell) && walkable_[static_cast<size_t>(index(cell))] != 0;
}

NavCell NavGrid::cellAt(glm::vec3 p) const {
  return {floorToInt((p.x - origin_.x) / cellSize_), floorToInt((p.z - origin_.z) / cellSize_)};
}

glm::vec3 NavGrid::cellCenter(NavCell cell) const {
  return origin_ + glm::vec3((static_cast<float>(cell.x) + 0.5f) * cellSize_, 0.f,
                             (static_cast<float>(cell.z) + 0.5f) * cellSize_);
}

std::optional<NavCell> NavGrid::nearestWalkable(glm::vec3 p) const {
  if (width_ == 0 || depth_ == 0) return std::nullopt;
  NavCell own = cellAt(p);
  if (isWalkable(own)) return own;
  NavCell start{std::clamp(own.x, 0, width_ - 1), std::clamp(own.z, 0, depth_ - 1)};
  glm::vec3 sc = cellCenter(start);
  // How far the point may be from the start cell's centre, so that no farther ring can hold a closer cell.
  float slack = std::max(std::abs(p.x - sc.x), std::abs(p.z - sc.z));
  std::optional<NavCell> best;
  float bestD2 = kInf;
  const int maxRing = std::max(width_, depth_);
  for (int k = 0; k <= maxRing; ++k) {
    if (best) {
      float nearest = static_cast<float>(k) * cellSize_ - slack;
      if (nearest > 0.f && nearest * nearest > bestD2) break;
    }
    for (int dz = -k; dz <= k; ++dz) {
      for (int dx = -k; dx <= k; ++dx) {
        if (std::max(std::abs(dx), std::abs(dz)) != k) continue;
        NavCell c{start.x + dx, start.z + dz};
        if (!isWalkable(c)) continue;
        glm::vec3 cc = cellCenter(c);
        float d2 = (cc.x - p.x) * (cc.x - p.x) + (cc.z - p.z) * (cc.z - p.z);
        if (d2 < bestD2) {
          bestD2 = d2;
          best = c;
        }
      }
    }
  }
  return best;
}

std::vector<NavCell> NavGrid::findPath(NavCell from, NavCell to) const {
  if (!isWalkable(from) || !isWalkable(to)) return {};
  if (from == to) return {from};
  Search& s = *search_;
  s.prepare(walkable_.size());
  const int start = index(from), goal = index(to);
  s.g[start] = 0.f;
  s.parent[start] = -1;
  s.seen[start] = s.stamp;
  s.heap.push_back({octile(from, to), 0.f, start});
  OpenAfter after;
  while (!s.heap.empty()) {
    std::pop_heap(s.heap.begin(), s.heap.end(), after);
    Open cur = s.heap.back();
    s.heap.pop_back();
    if (s.closed[cur.index] == s.stamp) continue;  // an older, longer entry
    s.closed[cur.index] = s.stamp;
    if (cur.index == goal) break;
    NavCell c = cellOf(cur.index);
    const uint8_t moves = moves_[static_cast<size_t>(cur.index)];
    for (int k = 0; k < 8; ++k) {
      if (!(moves & (1u << k))) continue;
      NavCell n{c.x + kSteps[k][0], c.z + kSteps[k][1]};
      int ni = index(n);
      if (s.closed[ni] == s.stamp) continue;
      float g = cur.g + (k < 4 ? 1.f : kDiagonal);
      if (s.seen[ni] == s.stamp && g >= s.g[ni]) continue;
      s.seen[ni] = s.stamp;
      s.g[ni] = g;
      s.parent[ni] = cur.index;
      s.heap.push_back({g + octile(n, to), g, ni});
      std::push_heap(s.heap.begin(), s.heap.end(), after);
    }
  }
  if (s.closed[goal] != s.stamp) return {};
  std::vector<NavCell> cells;
  for (int i = goal; i != -1; i = s.parent[i]) cells.push_back(cellOf(i));
  std::reverse(cells.begin(), cells.end());
  return cells;
}

const NavGrid::Field& NavGrid::fieldTo(int goal) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i]->goal == goal && fields_[i]->revision == revision_) {
      std::rotate(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(i),
                  fields_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return *fields_.front();
    }
  }
  constexpr size_t kKept = 4;
  std::unique_ptr<Field> field;
  if (fields_.size() >= kKept) {
    field = std::move(fields_.back());
    fields_.pop_back();
  } else {
    field = std::make_unique<Field>();
  }
  field->goal = goal;
  field->revision = revision_;
  field->distance.assign(walkable_.size(), kInf);
  field->step.assign(walkable_.size(), -1);
  // Dijkstra outwards from the goal; steps are symmetric, so these are the distances to it.
  Search& s = *search_;
  s.prepare(walkable_.size());
  field->distance[goal] = 0.f;
  s.heap.push_back({0.f, 0.f, goal});
  OpenAfter after;
  while (!s.heap.empty()) {
    std::pop_heap(s.heap.begin(), s.heap.end(), after);
    Open cur = s.heap.back();
    s.heap.pop_back();
    if (s.closed[cur.index] == s.stamp) continue;
    s.closed[cur.index] = s.stamp;
    NavCell c = cellOf(cur.index);
    const uint8_t moves = moves_[static_cast<size_t>(cur.index)];
    for (int k = 0; k < 8; ++k) {
      if (!(moves & (1u << k))) continue;
      int ni = index({c.x + kSteps[k][0], c.z + kSteps[k][1]});
      float g = cur.g + (k < 4 ? 1.f : kDiagonal);
      if (g >= field->distance[ni]) continue;
      field->distance[ni] = g;
      field->step[ni] = static_cast<int8_t>(kBack[k]);
      s.heap.push_back({g, g, ni});
      std::push_heap(s.heap.begin(), s.heap.end(), after);
    }
  }
  fields_.insert(fields_.begin(), std::move(field));
  return *fields_.front();
}

std::optional<NavGrid::Ends> NavGrid::endsOf(glm::vec3 from, glm::vec3 to) const {
  const NavCell fromCell = cellAt(from), toCell = cellAt(to);
  const bool fromOnFloor = isWalkable(fromCell), toOnFloor = isWalkable(toCell);
  const auto first = fromOnFloor ? std::optional<NavCell>(fromCell) : nearestWalkable(from);
  const auto last = toOnFloor ? std::optional<NavCell>(toCell) : nearestWalkable(to);
  if (!first || !last) return std::nullopt;
  return Ends{*first, *last, fromOnFloor ? glm::vec3(from.x, origin_.y, from.z) : cellCenter(*first),
              toOnFloor ? glm::vec3(to.x, origin_.y, to.z) : cellCenter(*last)};
}

std::vector<glm::vec3> NavGrid::findPath(glm::vec3 from, glm::vec3 to) const {
  const auto ends = endsOf(from, to);
  if (!ends) return {};
  const std::vector<NavCell> cells = findPath(ends->first, ends->last);
  if (cells.empty()) return {};
  std::vector<glm::vec3> points;
  points.reserve(cells.size() + 1);
  points.push_back(ends->start);
  Corners corners(*this, ends->start, points);
  for (NavCell c : cells) corners.cell(c);
  corners.finish(ends->end);
  return points;
}

template <class Visit>
bool NavGrid::walkField(const Field& field, NavCell from, Visit&& visit) const {
  NavCell c = from;
  int i = index(from);
  for (size_t guard = 0; guard <= walkable_.size(); ++guard) {
    visit(c);
    if (i == field.goal) return true;
    const int k = field.step[static_cast<size_t>(i)];
    if (k < 0) break;
    c = {c.x + kSteps[k][0], c.z + kSteps[k][1]};
    i = index(c);
  }
  return false;
}

std::vector<NavCell> NavGrid::findPathShared(NavCell from, NavCell to) const {
  if (!isWalkable(from) || !isWalkable(to)) return {};
  const Field& field = fieldTo(index(to));
  const float distance = field.distance[static_cast<size_t>(index(from))];
  if (distance == kInf) return {};
  // Every step costs at least 1, so the way has no more cells than its distance and one.
  std::vector<NavCell> cells;
  cells.reserve(static_cast<size_t>(distance) + 1);
  if (!walkField(field, from, [&](NavCell c) { cells.push_back(c); })) return {};
  return cells;
}

std::optional<NavGrid::Ends> NavGrid::sharedCorners(glm::vec3 from, glm::vec3 to) const {
  const auto ends = endsOf(from, to);
  if (!ends) return std::nullopt;
  const Field& field = fieldTo(index(ends->last));
  if (field.distance[static_cast<size_t>(index(ends->first))] == kInf) return std::nullopt;
  way_.clear();
  Corners corners(*this, ends->start, way_);
  if (!walkField(field, ends->first, [&](NavCell c) { corners.cell(c); })) return std::nullopt;
  corners.finish(ends->end);
  return ends;
}

std::vector<glm::vec3> NavGrid::findPathShared(glm::vec3 from, glm::vec3 to) const {
  const auto ends = sharedCorners(from, to);
  if (!ends) return {};
  std::vector<glm::vec3> points;
  points.reserve(way_.size() + 1);
  points.push_back(ends->start);
  points.insert(points.end(), way_.begin(), way_.end());
  return points;
}

bool NavGrid::findPathSharedAhead(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& ahead) const {
  if (!sharedCorners(from, to)) {
    ahead.clear();
    return false;
  }
  ahead.assign(way_.begin(), way_.end());
  return true;
}

bool NavGrid::isClearLine(glm::vec3 from, glm::vec3 to) const {
  // Grid traversal of the segment in cell units.
  const float ux = (from.x - origin_.x) / cellSize_, uz = (from.z - origin_.z) / cellSize_;
  const float vx = (to.x - origin_.x) / cellSize_, vz = (to.z - origin_.z) / cellSize_;
  const NavCell a{floorToInt(ux), floorToInt(uz)}, b{floorToInt(vx), floorToInt(vz)};  // cellAt's
  if (!isWalkable(a) || !isWalkable(b)) return false;
  const double fx = ux, fz = uz;
  const double dx = (to.x - from.x) / cellSize_, dz = (to.z - from.z) / cellSize_;
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  // The walk only ever moves towards b's column and row, so a step past either can never come back to b:
  // the walk stays in the cells between a and b (all on the grid), or the line is not clear.
  int leftX = std::abs(b.x - a.x), leftZ = std::abs(b.z - a.z);
  if ((sx == 0 && leftX != 0) || (sz == 0 && leftZ != 0)) return false;
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double kCorner = 1e-9;  // crossings this close are one, through a corner
  const double stepX = sx != 0 ? std::abs(1.0 / dx) : inf, stepZ = sz != 0 ? std::abs(1.0 / dz) : inf;
  double nextX = sx > 0 ? (a.x + 1 - fx) * stepX : (sx < 0 ? (fx - a.x) * stepX : inf);
  double nextZ = sz > 0 ? (a.z + 1 - fz) * stepZ : (sz < 0 ? (fz - a.z) * stepZ : inf);
  const uint8_t* cell = walkable_.data() + index(a);
  const std::ptrdiff_t alongX = sx, alongZ = static_cast<std::ptrdiff_t>(sz) * width_;
  while (leftX != 0 && leftZ != 0) {
    const double gap = nextX - nextZ;
    if (std::abs(gap) < kCorner) {
      // Through a corner: both cells beside it must be floor.
      if (!cell[alongX] || !cell[alongZ]) return false;
      cell += alongX + alongZ;
      --leftX;
      --leftZ;
      nextX += stepX;
      nextZ += stepZ;
    } else if (gap < 0) {
      cell += alongX;
      --leftX;
      nextX += stepX;
    } else {
      cell += alongZ;
      --leftZ;
      nextZ += stepZ;
    }
    if (!*cell) return false;
  }
  // One axis left to cross: each of its crossings must come clearly before the other axis's next one, which
  // would step past b.
  for (; leftX != 0; --leftX, nextX += stepX) {
    cell += alongX;
    if (!(nextZ - nextX >= kCorner) || !*cell) return false;
  }
  for (; leftZ != 0; --leftZ, nextZ += stepZ) {
    cell += alongZ;
    if (!(nextX - nextZ >= kCorner) || !*cell) return false;
  }
  return true;
}

float NavGrid::pathLength(const std::vector<glm::vec3>& corners) {
  float total = 0.f;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

}  // namespace engine
