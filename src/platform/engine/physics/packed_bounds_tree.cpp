/*
 * Builds a bounding-volume tree over a whole set of boxes at once and finds those that meet a box
 * or a ray. build cuts the set top down where the surface-area cost is lowest and lays the boxes
 * of each leaf side by side in los_, his_ and items_, which share one index, the box's place.
 * Boxes can then be removed but not added: remove empties the item and leaves nodes and places as
 * they were. collect hands back what is still there, in the form build takes.
 */
#include "platform/engine/physics/packed_bounds_tree.h"

#include <array>
#include <limits>
#include <utility>

#include <glm/common.hpp>

namespace engine {

namespace {

constexpr int kLeafSize = 4;
constexpr int kBins = 16;

// Surface area, the measure of how likely a query is to enter the box: 1 x 2 x 3 gives 2 * (2 + 6
// + 3) = 22.
float area(glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 d = glm::max(hi - lo, glm::vec3(0.f));
  return 2.f * (d.x * d.y + d.y * d.z + d.z * d.x);
}

// Starts inside out, so the first box grown into it sets both corners.
struct Bounds {
  glm::vec3 lo{std::numeric_limits<float>::max()};
  glm::vec3 hi{std::numeric_limits<float>::lowest()};
  void grow(glm::vec3 l, glm::vec3 h) {
    lo = glm::min(lo, l);
    hi = glm::max(hi, h);
  }
  void grow(const Bounds& b) { grow(b.lo, b.hi); }
};

// A box being sorted into the tree, with its centre and where it came from.
struct Prim {
  glm::vec3 lo, hi, centre;
  int entry;
};

// The slices of the centres' spread along each axis.
struct Slicing {
  glm::vec3 lo, scale;  // scale 0 on an axis where every centre is the same
  int bin(glm::vec3 c, int axis) const {
    // With centres from 0 to 8 the scale is 16 / 8 = 2, so a centre at 3 falls in bin 6. The
    // centre at 8 would give 16 and is held in the last bin, 15.
    return std::min(kBins - 1, static_cast<int>((c[axis] - lo[axis]) * scale[axis]));
  }
};

struct Split {
  int axis = -1;
  int bin = 0;  // boxes whose centres fall in bins [0, bin) go left
  float cost = std::numeric_limits<float>::max();
};

// The cheapest cut by the surface-area measure over `kBins` slices of each axis, in one pass over the boxes.
Split cheapestSplit(const Prim* first, const Prim* last, const Slicing& slicing) {
  std::array<std::array<Bounds, kBins>, 3> bins;
  std::array<std::array<int, kBins>, 3> counts{};
  for (const Prim* p = first; p != last; ++p) {
    for (size_t axis = 0; axis < 3; ++axis) {
      const auto bin = static_cast<size_t>(slicing.bin(p->centre, static_cast<int>(axis)));
      bins[axis][bin].grow(p->lo, p->hi);
      ++counts[axis][bin];
    }
  }
  Split best;
  for (size_t axis = 0; axis < 3; ++axis) {
    // With no spread on this axis every box is in bin 0 and there is nothing to cut.
    if (!(slicing.scale[static_cast<int>(axis)] > 0.f)) continue;
    // Costs of the left sides swept up, then the right sides swept down. A cut just before an empty
    // slice parts the boxes as the next one does, so only cuts before a slice with boxes are costed.
    std::array<float, kBins> leftCost{};
    Bounds left;
    int leftCount = 0;
    for (size_t b = 0; b + 1 < kBins; ++b) {
      left.grow(bins[axis][b]);
      leftCount += counts[axis][b];
      if (counts[axis][b + 1] == 0) continue;
      // Indexed by the last slice on the left. -1 marks a cut with nothing on its left, which the
      // sweep down skips; a real cost is never negative.
      leftCost[b] = leftCount == 0 ? -1.f : area(left.lo, left.hi) * static_cast<float>(leftCount);
    }
    Bounds right;
    int rightCount = 0;
    for (size_t b = kBins - 1; b > 0; --b) {
      if (counts[axis][b] == 0) continue;
      right.grow(bins[axis][b]);
      rightCount += counts[axis][b];
      const float l = leftCost[b - 1];
      if (l < 0.f) continue;
      const float cost = l + area(right.lo, right.hi) * static_cast<float>(rightCount);
      // Slice b is the first on the right, so boxes in bins below it go left, as build's partition
      // does. On equal costs the earlier find stays.
      if (cost < best.cost) best = {static_cast<int>(axis), static_cast<int>(b), cost};
    }
  }
  return best;
}

}  // namespace

void PackedBoundsTree::clear() {
  nodes_.clear();
  los_.clear();
  his_.clear();
  items_.clear();
  live_ = 0;
}

// places[i] answers where entries[i] ended up, the number remove takes. It holds until the next
// build or clear, since removing shifts nothing.
void PackedBoundsTree::build(const std::vector<Entry>& entries, std::vector<int>& places) {
  clear();
  places.assign(entries.size(), -1);
  if (entries.empty()) return;
  std::vector<Prim> prims;
  prims.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    prims.push_back({e.lo, e.hi, 0.5f * (e.lo + e.hi), static_cast<int>(i)});
  }
  // An estimate for the nodes: uneven cuts can need more, and the vector then grows and moves.
  // That is why nodes are reached by index after each push.
  nodes_.reserve(2 * entries.size() / kLeafSize + 2);
  los_.reserve(entries.size());
  his_.reserve(entries.size());
  items_.reserve(entries.size());

  struct Task {
    int node, begin, end;
  };
  std::vector<Task> tasks{{0, 0, static_cast<int>(prims.size())}};
  nodes_.push_back({});
  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    Prim* first = prims.data() + task.begin;
    Prim* last = prims.data() + task.end;
    Bounds box, centres;
    for (const Prim* p = first; p != last; ++p) {
      box.grow(p->lo, p->hi);
      // The cut is chosen by the spread of the centres rather than of the boxes, so that one huge
      // box does not squeeze the others into a few slices.
      centres.grow(p->centre, p->centre);
    }
    nodes_[static_cast<size_t>(task.node)].lo = box.lo;
    nodes_[static_cast<size_t>(task.node)].hi = box.hi;
    const int count = task.end - task.begin;
    Prim* middle = nullptr;
    if (count > kLeafSize) {
      const glm::vec3 extent = centres.hi - centres.lo;
      Slicing slicing{centres.lo, glm::vec3(0.f)};
      for (int axis = 0; axis < 3; ++axis) {
        if (extent[axis] > 0.f) slicing.scale[axis] = static_cast<float>(kBins) / extent[axis];
      }
      const Split split = cheapestSplit(first, last, slicing);
      if (split.axis >= 0) {
        // Uses the same bin function as the counting did, so both sides get the boxes that were
        // costed.
        middle = std::partition(first, last,
                                [&](const Prim& p) { return slicing.bin(p.centre, split.axis) < split.bin; });
      }
      // Every centre in one place (boxes stacked on each other): halves, so that leaves stay small.
      if (!middle || middle == first || middle == last) middle = first + count / 2;
    }
    if (!middle) {
      Node& leaf = nodes_[static_cast<size_t>(task.node)];
      leaf.index = static_cast<int32_t>(items_.size());
      // At least 1 here, because neither side of a cut is empty; a count of 0 can therefore mark
      // an inner node.
      leaf.count = count;
      for (const Prim* p = first; p != last; ++p) {
        places[static_cast<size_t>(p->entry)] = static_cast<int>(items_.size());
        los_.push_back(p->lo);
        his_.push_back(p->hi);
        items_.push_back(entries[static_cast<size_t>(p->entry)].item);
      }
      continue;
    }
    // Both children are added together, so a node needs to store only the first: the second is
    // always at index + 1.
    const int children = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    nodes_.push_back({});
    nodes_[static_cast<size_t>(task.node)].index = children;
    nodes_[static_cast<size_t>(task.node)].count = 0;
    const int split = static_cast<int>(middle - prims.data());
    // The right side goes on the stack first, so the left is built first and leaves fill the
    // arrays from left to right.
    tasks.push_back({children + 1, split, task.end});
    tasks.push_back({children, task.begin, split});
  }
  live_ = items_.size();
}

void PackedBoundsTree::remove(int place) {
  void*& item = items_[static_cast<size_t>(place)];
  // Removing the same place twice must not lower live_ twice.
  if (!item) return;
  item = nullptr;
  --live_;
}

// Appends to `out` without clearing it, and skips removed boxes.
void PackedBoundsTree::collect(std::vector<Entry>& out) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]) out.push_back({los_[i], his_[i], items_[i]});
  }
}

// Counts levels of nodes: 0 for an empty tree, 1 for a single leaf. Removals do not change it.
int PackedBoundsTree::depth() const {
  if (nodes_.empty()) return 0;
  int deepest = 0;
  std::vector<std::pair<int, int>> walk{{0, 1}};
  while (!walk.empty()) {
    const auto [node, depth] = walk.back();
    walk.pop_back();
    deepest = std::max(deepest, depth);
    const Node& n = nodes_[static_cast<size_t>(node)];
    if (n.count != 0) continue;
    walk.push_back({n.index, depth + 1});
    walk.push_back({n.index + 1, depth + 1});
  }
  return deepest;
}

void PackedBoundsTree::overlapping(glm::vec3 lo, glm::vec3 hi, std::vector<void*>& out) const {
  // Covers a tree never built, which has no root to start from, and one whose boxes have all been
  // removed.
  if (live_ == 0) return;
  auto meets = [&](glm::vec3 l, glm::vec3 h) {
    return glm::all(glm::lessThanEqual(l, hi)) && glm::all(glm::lessThanEqual(lo, h));
  };
  // The stack is a member kept between calls to save allocation, so queries on one tree must not
  // run at the same time.
  stack_.clear();
  stack_.push_back(0);
  while (!stack_.empty()) {
    const Node& n = nodes_[static_cast<size_t>(stack_.back())];
    stack_.pop_back();
    if (!meets(n.lo, n.hi)) continue;
    if (n.count == 0) {
      stack_.push_back(n.index);
      stack_.push_back(n.index + 1);
      continue;
    }
    const auto end = static_cast<size_t>(n.index + n.count);
    for (auto i = static_cast<size_t>(n.index); i < end; ++i) {
      // Node boxes are not shrunk by removals, so a leaf can be reached with its items gone.
      if (items_[i] && meets(los_[i], his_[i])) out.push_back(items_[i]);
    }
  }
}

void PackedBoundsTree::alongRay(glm::vec3 origin, glm::vec3 inverseDirection, float maxDistance,
                                std::vector<void*>& out) const {
  nearestAlongRay(origin, inverseDirection, maxDistance, [&](void* item) {
    out.push_back(item);
    // Answers the full distance for each item, not a nearer one, since every item along the ray is
    // wanted.
    return maxDistance;
  });
}

}  // namespace engine
