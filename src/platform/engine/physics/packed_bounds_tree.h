#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/physics/ray_slab.h"

namespace engine {

// A bounding-volume tree over boxes that stand still, built in one go and laid out flat: compact nodes in
// one array, the two children of a node side by side, a few boxes to a leaf. A ray walks it nearest branch
// first and can stop once what it found is nearer than the rest. Boxes cannot move or join afterwards
// (build again for that); one can be taken out, which leaves a gap that queries step over.
class PackedBoundsTree {
 public:
  struct Entry {
    glm::vec3 lo, hi;
    void* item;
  };

  // Replaces the tree's boxes with `entries`. `places` receives, for each entry, its handle for remove().
  void build(const std::vector<Entry>& entries, std::vector<int>& places);
  void clear();
  void remove(int place);
  // Appends the boxes still in the tree (for building it again with more).
  void collect(std::vector<Entry>& out) const;

  // Items whose boxes overlap [lo, hi] (touching counts), in no particular order.
  void overlapping(glm::vec3 lo, glm::vec3 hi, std::vector<void*>& out) const;
  // Items whose boxes the ray from `origin` meets within maxDistance, with the same slab test and the same
  // slack as the physics' own test on a shape's bounds. `inverseDirection` holds 1 / direction per axis, a
  // huge finite number where the direction is 0.
  void alongRay(glm::vec3 origin, glm::vec3 inverseDirection, float maxDistance,
                std::vector<void*>& out) const;
  // The items along the ray, nearest branch first: `visit(item)` answers the distance beyond which nothing
  // is wanted any more (its best hit so far, or maxDistance), and branches that the ray enters only beyond
  // that distance (give or take the slack of the bounds test) are skipped. An item at exactly that distance
  // is still visited, so that the caller can break a tie.
  template <typename Visit>
  void nearestAlongRay(glm::vec3 origin, glm::vec3 inverseDirection, float maxDistance, Visit&& visit) const;

  size_t size() const { return live_; }
  size_t removed() const { return items_.size() - live_; }
  // The longest way from the root to a leaf, in nodes.
  int depth() const;

 private:
  // 32 bytes. An inner node's `index` is its first child (the second follows it); a leaf's is its first
  // box in items_, and `count` how many.
  struct Node {
    glm::vec3 lo;
    int32_t index;
    glm::vec3 hi;
    int32_t count;  // 0 for an inner node
  };
  struct Pending {
    int node;
    float entry;
  };

  std::vector<Node> nodes_;
  std::vector<glm::vec3> los_, his_;  // each box, in leaf order
  std::vector<void*> items_;          // nullptr where one was removed
  size_t live_ = 0;
  mutable std::vector<Pending> pending_;
  mutable std::vector<int> stack_;
};

template <typename Visit>
void PackedBoundsTree::nearestAlongRay(glm::vec3 origin, glm::vec3 inverse, float maxDistance,
                                       Visit&& visit) const {
  if (live_ == 0) return;
  float limit = maxDistance;
  float reach = rayReach(limit);
  pending_.clear();
  if (slabEntry(nodes_[0].lo, nodes_[0].hi, origin, inverse, reach) < 0.f) return;
  pending_.push_back({0, 0.f});
  while (!pending_.empty()) {
    const Pending at = pending_.back();
    pending_.pop_back();
    if (at.entry > reach) continue;
    const Node* n = &nodes_[static_cast<size_t>(at.node)];
    // Down the nearer side, leaving the farther one for later.
    while (n->count == 0) {
      const int first = n->index;
      const Node& a = nodes_[static_cast<size_t>(first)];
      const Node& b = nodes_[static_cast<size_t>(first) + 1];
      const float ta = slabEntry(a.lo, a.hi, origin, inverse, reach);
      const float tb = slabEntry(b.lo, b.hi, origin, inverse, reach);
      if (ta < 0.f && tb < 0.f) {
        n = nullptr;
        break;
      }
      if (tb < 0.f || (ta >= 0.f && ta <= tb)) {
        if (tb >= 0.f) pending_.push_back({first + 1, tb});
        n = &a;
      } else {
        if (ta >= 0.f) pending_.push_back({first, ta});
        n = &b;
      }
    }
    if (!n) continue;
    const auto end = static_cast<size_t>(n->index + n->count);
    for (auto i = static_cast<size_t>(n->index); i < end; ++i) {
      if (!items_[i] || slabEntry(los_[i], his_[i], origin, inverse, reach) < 0.f) continue;
      const float next = visit(items_[i]);
      if (next < limit) {
        limit = next;
        reach = rayReach(limit);
      }
    }
  }
}

}  // namespace engine
