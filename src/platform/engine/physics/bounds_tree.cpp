#include "platform/engine/physics/bounds_tree.h"

#include <algorithm>
#include <limits>

#include <glm/common.hpp>

#include "platform/engine/physics/ray_slab.h"

namespace engine {

namespace {

float area(glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 d = hi - lo;
  return 2.f * (d.x * d.y + d.y * d.z + d.z * d.x);
}

bool meets(glm::vec3 alo, glm::vec3 ahi, glm::vec3 blo, glm::vec3 bhi) {
  for (int i = 0; i < 3; ++i) {
    if (ahi[i] < blo[i] || bhi[i] < alo[i]) return false;
  }
  return true;
}

}  // namespace

int BoundsTree::allocate() {
  if (free_ == kNone) {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size() - 1);
  }
  const int node = free_;
  free_ = nodes_[static_cast<size_t>(node)].parent;
  nodes_[static_cast<size_t>(node)] = Node{};
  return node;
}

void BoundsTree::release(int node) {
  Node& n = nodes_[static_cast<size_t>(node)];
  n = Node{};
  n.parent = free_;
  n.height = -1;
  free_ = node;
}

int BoundsTree::newLeaf(glm::vec3 lo, glm::vec3 hi, void* item) {
  const int leaf = allocate();
  Node& n = nodes_[static_cast<size_t>(leaf)];
  n.lo = lo;
  n.hi = hi;
  n.item = item;
  return leaf;
}

int BoundsTree::insert(glm::vec3 lo, glm::vec3 hi, void* item) {
  const int leaf = newLeaf(lo, hi, item);
  insertLeaf(leaf);
  ++leaves_;
  return leaf;
}

int BoundsTree::insertLater(glm::vec3 lo, glm::vec3 hi, void* item) {
  const int leaf = newLeaf(lo, hi, item);
  placing_.push_back({lo + hi, leaf});
  return leaf;
}

void BoundsTree::insertWaiting() {
  if (placing_.empty()) return;
  insertLeaf(buildBranch(placing_, 0, placing_.size()));
  leaves_ += placing_.size();
  placing_.clear();
}

int BoundsTree::buildBranch(std::vector<Placed>& leaves, size_t from, size_t to) {
  if (to - from == 1) return leaves[from].leaf;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (size_t i = from; i < to; ++i) {
    lo = glm::min(lo, leaves[i].centre);
    hi = glm::max(hi, leaves[i].centre);
  }
  const glm::vec3 extent = hi - lo;
  const size_t mid = from + (to - from) / 2;
  const auto first = leaves.begin() + static_cast<std::ptrdiff_t>(from);
  const auto middle = leaves.begin() + static_cast<std::ptrdiff_t>(mid);
  const auto last = leaves.begin() + static_cast<std::ptrdiff_t>(to);
  // Each order with its axis fixed: the same comparisons, without a choice of component at every step.
  if (extent.x >= extent.y && extent.x >= extent.z) {
    std::nth_element(first, middle, last,
                     [](const Placed& a, const Placed& b) { return a.centre.x < b.centre.x; });
  } else if (extent.y >= extent.z) {
    std::nth_element(first, middle, last,
                     [](const Placed& a, const Placed& b) { return a.centre.y < b.centre.y; });
  } else {
    std::nth_element(first, middle, last,
                     [](const Placed& a, const Placed& b) { return a.centre.z < b.centre.z; });
  }
  const int left = buildBranch(leaves, from, mid);
  const int right = buildBranch(leaves, mid, to);
  const int node = allocate();
  Node& n = nodes_[static_cast<size_t>(node)];
  const Node& l = nodes_[static_cast<size_t>(left)];
  const Node& r = nodes_[static_cast<size_t>(right)];
  n.lo = glm::min(l.lo, r.lo);
  n.hi = glm::max(l.hi, r.hi);
  n.left = left;
  n.right = right;
  n.height = 1 + std::max(l.height, r.height);
  nodes_[static_cast<size_t>(left)].parent = node;
  nodes_[static_cast<size_t>(right)].parent = node;
  return node;
}

void BoundsTree::remove(int leaf) {
  removeLeaf(leaf);
  release(leaf);
  --leaves_;
}

void BoundsTree::update(int leaf, glm::vec3 lo, glm::vec3 hi) {
  removeLeaf(leaf);
  Node& n = nodes_[static_cast<size_t>(leaf)];
  n.lo = lo;
  n.hi = hi;
  insertLeaf(leaf);
}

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
  const glm::vec3 lo = nodes_[static_cast<size_t>(leaf)].lo;
  const glm::vec3 hi = nodes_[static_cast<size_t>(leaf)].hi;
  // Down the branch where the joint box grows least.
  int at = root_;
  while (!nodes_[static_cast<size_t>(at)].isLeaf()) {
    const Node& n = nodes_[static_cast<size_t>(at)];
    const float joined = area(glm::min(n.lo, lo), glm::max(n.hi, hi));
    const float cost = 2.f * joined;
    const float inherited = 2.f * (joined - area(n.lo, n.hi));
    auto descendCost = [&](int child) {
      const Node& c = nodes_[static_cast<size_t>(child)];
      const float grown = area(glm::min(c.lo, lo), glm::max(c.hi, hi));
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
    Node& p = nodes_[static_cast<size_t>(parent)];
    const Node& s = nodes_[static_cast<size_t>(sibling)];
    p.parent = oldParent;
    p.lo = glm::min(s.lo, lo);
    p.hi = glm::max(s.hi, hi);
    p.height = 1 + std::max(s.height, nodes_[static_cast<size_t>(leaf)].height);
    p.left = sibling;
    p.right = leaf;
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
    release(parent);
    return;
  }
  Node& g = nodes_[static_cast<size_t>(grand)];
  (g.left == parent ? g.left : g.right) = sibling;
  nodes_[static_cast<size_t>(sibling)].parent = grand;
  release(parent);
  refitUp(grand);
}

void BoundsTree::refitUp(int node) {
  for (int at = node; at != kNone;) {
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
  A.lo = glm::min(O.lo, Gv.lo);
  A.hi = glm::max(O.hi, Gv.hi);
  A.height = 1 + std::max(O.height, Gv.height);
  U.lo = glm::min(A.lo, K.lo);
  U.hi = glm::max(A.hi, K.hi);
  U.height = 1 + std::max(A.height, K.height);
  return up;
}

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
