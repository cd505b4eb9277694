/*
 * Keeps boxes in a binary tree whose inner nodes hold the joint box of their two children, so that
 * box and ray queries can skip a whole branch with one test. Nodes live in one array and refer to
 * each other by index, with freed slots reused through free_. A leaf joins either at once, or by
 * waiting in a wave that insertWaiting sorts along a space-filling curve and hangs into the tree
 * as one branch. After each link or unlink, refitUp climbs to the root, rebalancing and
 * recomputing boxes and heights. Waiting leaves stay out of query results until insertWaiting has
 * run.
 */
#include "platform/engine/physics/bounds_tree.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/physics/ray_slab.h"

namespace engine {

namespace {

// Surface area of the box, the measure by which insertLeaf compares places for a new leaf.
float area(glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 d = hi - lo;
  return 2.f * (d.x * d.y + d.y * d.z + d.z * d.x);
}

// Boxes that merely touch count as meeting, since an axis separates them only when one ends
// strictly before the other begins.
bool meets(glm::vec3 alo, glm::vec3 ahi, glm::vec3 blo, glm::vec3 bhi) {
  for (int i = 0; i < 3; ++i) {
    if (ahi[i] < blo[i] || bhi[i] < alo[i]) return false;
  }
  return true;
}

// The grid over a wave's centres has 2^kCellBits cells on its longest side; a cell's place on the curve
// takes three times as many bits, which the sort takes kDigitBits at a time.
constexpr int kCellBits = 6;
constexpr int kDigitBits = 9;
// Rounded up: 18 bits at 9 a pass give (18 + 8) / 9 = 2 passes, each over 512 digit values.
constexpr int kPasses = (3 * kCellBits + kDigitBits - 1) / kDigitBits;
constexpr size_t kDigits = size_t{1} << kDigitBits;
constexpr int kPlaceShift = 32;  // a place sorts above the leaf it is kept with

// Each cell coordinate's bits with two empty bits after each, so that three coordinates interleave.
constexpr std::array<uint32_t, size_t{1} << kCellBits> kSpread = [] {
  std::array<uint32_t, size_t{1} << kCellBits> spread{};
  for (uint32_t v = 0; v < spread.size(); ++v) {
    // Bit b moves to bit 3b: 5 (binary 101) becomes 1 + 64 = 65.
    for (int bit = 0; bit < kCellBits; ++bit) spread[v] |= ((v >> bit) & 1u) << (3 * bit);
  }
  return spread;
}();

}  // namespace

// Growing nodes_ can move every node, so references into it must not be held across a call. A
// reused slot still has its old contents until the caller overwrites it.
int BoundsTree::allocate() {
  if (free_.empty()) {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size() - 1);
  }
  const int node = free_.back();
  free_.pop_back();
  return node;
}

int BoundsTree::newLeaf(glm::vec3 lo, glm::vec3 hi, void* item) {
  const int leaf = allocate();
  nodes_[static_cast<size_t>(leaf)] = Node{.lo = lo, .hi = hi, .item = item};
  return leaf;
}

int BoundsTree::insert(glm::vec3 lo, glm::vec3 hi, void* item) {
  const int leaf = newLeaf(lo, hi, item);
  insertLeaf(leaf);
  ++leaves_;
  return leaf;
}

// The index is valid at once, but the leaf has no place in the tree and is not counted in leaves_
// until insertWaiting. It must not go to remove or update before then, as removeLeaf relies on its
// parent link. lo + hi is twice the centre, which serves as well because sorting uses only
// relative positions.
int BoundsTree::insertLater(glm::vec3 lo, glm::vec3 hi, void* item) {
  const int leaf = newLeaf(lo, hi, item);
  waiting_.push_back({lo + hi, leaf});
  return leaf;
}

void BoundsTree::insertWaiting() {
  if (waiting_.empty()) return;
  const size_t n = waiting_.size();
  if (n == 1) {
    insertLeaf(waiting_[0].leaf);
  } else {
    sortWaiting();
    // sortWaiting must come first, because buildBranch takes its leaves from order_. insertLeaf
    // reads just the box and height of what it is given, so it can hang a whole branch as it would
    // a leaf.
    insertLeaf(buildBranch(0, n, kNone));
  }
  leaves_ += n;
  waiting_.clear();
}

void BoundsTree::sortWaiting() {
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Waiting& w : waiting_) {
    lo = glm::min(lo, w.centre);
    hi = glm::max(hi, w.centre);
  }
  // One scale on every axis, so that the cells are cubes and the longest side is the first one split.
  const glm::vec3 extent = hi - lo;
  const float longest = std::max({extent.x, extent.y, extent.z});
  constexpr float kCells = static_cast<float>(1 << kCellBits);
  // When all centres coincide the scale is 0 and every leaf falls in cell 0. With a longest side
  // of 16 the scale is 4, and the farthest centre lands on 64, which the bound below brings down
  // to 63.
  const float scale = longest > 0.f ? kCells / longest : 0.f;
  // The bound comes first, so that a product that is not a number (a spread too wide or too narrow for a
  // float) lands in the last cell instead of being converted.
  const glm::vec3 lastCell(kCells - 1.f);

  std::array<std::array<uint32_t, kDigits>, kPasses> counts{};
  const size_t n = waiting_.size();
  order_.resize(n);
  sorting_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const glm::uvec3 cell(glm::min(lastCell, (waiting_[i].centre - lo) * scale));
    // x takes the highest bit of each group of three: cell (1, 0, 0) has place 4, cell (1, 1, 0)
    // place 6.
    const uint64_t place = (kSpread[cell.x] << 2) | (kSpread[cell.y] << 1) | kSpread[cell.z];
    order_[i] = (place << kPlaceShift) | static_cast<uint32_t>(waiting_[i].leaf);
    // The digit counts do not depend on the order of the keys, so one sweep can gather them for
    // all passes.
    for (size_t p = 0; p < kPasses; ++p) ++counts[p][(place >> (p * kDigitBits)) & (kDigits - 1)];
  }
  // Least significant digit first; each pass keeps the order of the one before among equal digits, so
  // leaves in one cell stay in the order they joined.
  for (size_t p = 0; p < kPasses; ++p) {
    const int shift = kPlaceShift + static_cast<int>(p) * kDigitBits;
    auto digit = [&](uint64_t key) { return static_cast<size_t>(key >> shift) & (kDigits - 1); };
    std::array<uint32_t, kDigits>& count = counts[p];
    if (count[digit(order_[0])] == n) continue;  // every leaf has this digit alike
    uint32_t sum = 0;
    // Turns counts into the first position of each digit: counts 2, 0, 3 become 0, 2, 2.
    for (uint32_t& c : count) sum += std::exchange(c, sum);
    for (const uint64_t key : order_) sorting_[count[digit(key)]++] = key;
    // The result is back in order_ after each pass, so a skipped pass needs no copying.
    order_.swap(sorting_);
  }
}

// The cast to 32 bits drops the place from the key and leaves the leaf's index.
int BoundsTree::adopt(size_t i, int parent) {
  const int leaf = static_cast<int>(static_cast<uint32_t>(order_[i]));
  nodes_[static_cast<size_t>(leaf)].parent = parent;
  return leaf;
}

// Covers order_[from, to), which must hold at least two leaves. The node is allocated before its
// children so that they can be given its index as parent.
int BoundsTree::buildBranch(size_t from, size_t to, int parent) {
  const int node = allocate();
  // Halves differ by at most one leaf: five leaves split into two and three.
  const size_t mid = from + (to - from) / 2;
  const int left = mid - from == 1 ? adopt(from, node) : buildBranch(from, mid, node);
  const int right = to - mid == 1 ? adopt(mid, node) : buildBranch(mid, to, node);
  // These references are taken only after both halves are built, since building them may move
  // nodes_.
  const Node& l = nodes_[static_cast<size_t>(left)];
  const Node& r = nodes_[static_cast<size_t>(right)];
  nodes_[static_cast<size_t>(node)] = Node{.lo = glm::min(l.lo, r.lo),
                                           .hi = glm::max(l.hi, r.hi),
                                           .parent = parent,
                                           .left = left,
                                           .right = right,
                                           .height = 1 + std::max(l.height, r.height)};
  return node;
}

// The index goes back to free_ and a later insert may hand it out again, so the caller must forget
// it.
void BoundsTree::remove(int leaf) {
  removeLeaf(leaf);
  free_.push_back(leaf);
  --leaves_;
}

// The leaf keeps its index and item, and only its place in the tree changes. The box is written
// between unlinking and linking, because insertLeaf chooses the place by it.
void BoundsTree::update(int leaf, glm::vec3 lo, glm::vec3 hi) {
  removeLeaf(leaf);
  Node& n = nodes_[static_cast<size_t>(leaf)];
  n.lo = lo;
  n.hi = hi;
  insertLeaf(leaf);
}

// True when the stored box encloses the given one, shared faces included.
bool BoundsTree::contains(int leaf, glm::vec3 lo, glm::vec3 hi) const {
  const Node& n = nodes_[static_cast<size_t>(leaf)];
  return glm::all(glm::lessThanEqual(n.lo, lo)) && glm::all(glm::lessThanEqual(hi, n.hi));
}

void BoundsTree::insertLeaf(int leaf) {
  if (root_ == kNone) {
    root_ = leaf;
    nodes_[static_cast<size_t>(leaf)].parent = kNone;
    return;
  }
  // Copies, because allocate below may move the nodes.
  const glm::vec3 lo = nodes_[static_cast<size_t>(leaf)].lo;
  const glm::vec3 hi = nodes_[static_cast<size_t>(leaf)].hi;
  // Down the branch where the joint box grows least.
  int at = root_;
  while (!nodes_[static_cast<size_t>(at)].isLeaf()) {
    const Node& n = nodes_[static_cast<size_t>(at)];
    const float joined = area(glm::min(n.lo, lo), glm::max(n.hi, hi));
    // cost is the price of pairing with this node; inherited is what its growth adds to going
    // deeper. If its area is 10 and the joint area 14, cost is 28 and inherited 8, so a leaf child
    // with a joint area of 12 costs 20 and the walk goes on down.
    const float cost = 2.f * joined;
    const float inherited = 2.f * (joined - area(n.lo, n.hi));
    auto descendCost = [&](int child) {
      const Node& c = nodes_[static_cast<size_t>(child)];
      const float grown = area(glm::min(c.lo, lo), glm::max(c.hi, hi));
      // Beside a leaf a new parent with the whole joint area is needed, while an inner child is
      // charged only for its growth.
      return c.isLeaf() ? grown + inherited : grown - area(c.lo, c.hi) + inherited;
    };
    const float left = descendCost(n.left);
    const float right = descendCost(n.right);
    if (cost < left && cost < right) break;
    at = left < right ? n.left : n.right;
  }
  const int sibling = at;
  const int oldParent = nodes_[static_cast<size_t>(sibling)].parent;
  const int parent = allocate();
  {
    const Node& s = nodes_[static_cast<size_t>(sibling)];
    nodes_[static_cast<size_t>(parent)] =
        Node{.lo = glm::min(s.lo, lo),
             .hi = glm::max(s.hi, hi),
             .parent = oldParent,
             .left = sibling,
             .right = leaf,
             .height = 1 + std::max(s.height, nodes_[static_cast<size_t>(leaf)].height)};
  }
  nodes_[static_cast<size_t>(sibling)].parent = parent;
  nodes_[static_cast<size_t>(leaf)].parent = parent;
  if (oldParent == kNone) {
    root_ = parent;
  } else {
    Node& op = nodes_[static_cast<size_t>(oldParent)];
    (op.left == sibling ? op.left : op.right) = parent;
  }
  refitUp(nodes_[static_cast<size_t>(leaf)].parent);
}

// Unlinks the leaf and puts its sibling in the parent's place, freeing the parent. The leaf's own
// slot is not freed, which lets update link it again.
void BoundsTree::removeLeaf(int leaf) {
  if (leaf == root_) {
    root_ = kNone;
    return;
  }
  const int parent = nodes_[static_cast<size_t>(leaf)].parent;
  const Node& p = nodes_[static_cast<size_t>(parent)];
  const int grand = p.parent;
  const int sibling = p.left == leaf ? p.right : p.left;
  if (grand == kNone) {
    root_ = sibling;
    nodes_[static_cast<size_t>(sibling)].parent = kNone;
    free_.push_back(parent);
    return;
  }
  Node& g = nodes_[static_cast<size_t>(grand)];
  (g.left == parent ? g.left : g.right) = sibling;
  nodes_[static_cast<size_t>(sibling)].parent = grand;
  free_.push_back(parent);
  refitUp(grand);
}

void BoundsTree::refitUp(int node) {
  for (int at = node; at != kNone;) {
    // balance may put another node here, so the climb goes on from the one it returns. It runs
    // before the refit because it compares the children's heights, which are already up to date.
    at = balance(at);
    Node& n = nodes_[static_cast<size_t>(at)];
    const Node& l = nodes_[static_cast<size_t>(n.left)];
    const Node& r = nodes_[static_cast<size_t>(n.right)];
    n.height = 1 + std::max(l.height, r.height);
    n.lo = glm::min(l.lo, r.lo);
    n.hi = glm::max(l.hi, r.hi);
    at = n.parent;
  }
}

// Lifts the taller child of `a` into its place when the two sides differ by more than one level; answers
// the node now standing where `a` stood.
int BoundsTree::balance(int a) {
  Node& A = nodes_[static_cast<size_t>(a)];
  if (A.isLeaf() || A.height < 2) return a;
  const int b = A.left, c = A.right;
  // With b at height 0 and c at height 2, diff is 2 and c is lifted; if c's children have heights
  // 1 and 0, a ends at height 1 and c at 2.
  const int diff = nodes_[static_cast<size_t>(c)].height - nodes_[static_cast<size_t>(b)].height;
  if (diff >= -1 && diff <= 1) return a;
  const int up = diff > 1 ? c : b;     // the taller child, lifted
  const int other = diff > 1 ? b : c;  // stays under a
  Node& U = nodes_[static_cast<size_t>(up)];
  const int f = U.left, g = U.right;
  Node& F = nodes_[static_cast<size_t>(f)];
  Node& G = nodes_[static_cast<size_t>(g)];

  U.left = a;
  U.parent = A.parent;
  A.parent = up;
  if (U.parent == kNone) {
    root_ = up;
  } else {
    Node& P = nodes_[static_cast<size_t>(U.parent)];
    (P.left == a ? P.left : P.right) = up;
  }
  // The taller grandchild stays with `up`; the shorter one goes under `a` beside `other`.
  const bool keepF = F.height > G.height;
  const int keep = keepF ? f : g;
  const int give = keepF ? g : f;
  U.right = keep;
  if (diff > 1) {
    A.right = give;
  } else {
    A.left = give;
  }
  nodes_[static_cast<size_t>(give)].parent = a;
  const Node& O = nodes_[static_cast<size_t>(other)];
  const Node& Gv = nodes_[static_cast<size_t>(give)];
  const Node& K = nodes_[static_cast<size_t>(keep)];
  // a is recomputed first, since it is now a child of `up`, whose box and height are built from
  // it.
  A.lo = glm::min(O.lo, Gv.lo);
  A.hi = glm::max(O.hi, Gv.hi);
  A.height = 1 + std::max(O.height, Gv.height);
  U.lo = glm::min(A.lo, K.lo);
  U.hi = glm::max(A.hi, K.hi);
  U.height = 1 + std::max(A.height, K.height);
  return up;
}

// Hits are appended to out, which is not cleared. stack_ is scratch shared by the queries of this
// tree, so two of them must not run at the same time even though they are const.
void BoundsTree::overlapping(glm::vec3 lo, glm::vec3 hi, std::vector<void*>& out) const {
  if (root_ == kNone) return;
  stack_.clear();
  stack_.push_back(root_);
  while (!stack_.empty()) {
    const Node& n = nodes_[static_cast<size_t>(stack_.back())];
    stack_.pop_back();
    if (!meets(n.lo, n.hi, lo, hi)) continue;
    if (n.isLeaf()) {
      out.push_back(n.item);
    } else {
      stack_.push_back(n.left);
      stack_.push_back(n.right);
    }
  }
}

void BoundsTree::alongRay(glm::vec3 origin, glm::vec3 inverseDirection, float maxDistance,
                          std::vector<void*>& out) const {
  if (root_ == kNone) return;
  const float reach = rayReach(maxDistance);
  stack_.clear();
  stack_.push_back(root_);
  while (!stack_.empty()) {
    const Node& n = nodes_[static_cast<size_t>(stack_.back())];
    stack_.pop_back();
    // A negative entry rules out the whole branch. Entry distances are not compared with each
    // other, so items do not come out sorted along the ray, and each is a candidate by its box
    // alone.
    if (slabEntry(n.lo, n.hi, origin, inverseDirection, reach) < 0.f) continue;
    if (n.isLeaf()) {
      out.push_back(n.item);
    } else {
      stack_.push_back(n.left);
      stack_.push_back(n.right);
    }
  }
}

}  // namespace engine
