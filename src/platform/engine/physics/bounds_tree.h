#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// A bounding-volume tree over axis-aligned boxes, each carrying a caller's pointer. Boxes join, leave and
// move one at a time; the tree stays balanced as they do (each change costs the log of the count), so a
// query visits only the branches whose boxes meet it. A box that moves within the one it was given keeps
// its place: callers give a moving thing a box a little larger than itself.
class BoundsTree {
 public:
  static constexpr int kNone = -1;

  // Adds a box; answers its handle.
  int insert(glm::vec3 lo, glm::vec3 hi, void* item);
  // Adds many boxes at once (a wave of zombies): each is given its handle at once and waits; insertWaiting
  // builds those waiting into a branch of their own, and the branch joins the tree as one box would. The
  // branch takes the boxes in the order of a curve that visits every cell of a grid over their centres,
  // near cells one after another, and splits that order at its middle. A box waiting is not found yet and
  // must not be moved or removed.
  int insertLater(glm::vec3 lo, glm::vec3 hi, void* item);
  void insertWaiting();
  void remove(int leaf);
  // Gives the leaf a new box.
  void update(int leaf, glm::vec3 lo, glm::vec3 hi);
  glm::vec3 lo(int leaf) const { return nodes_[static_cast<size_t>(leaf)].lo; }
  glm::vec3 hi(int leaf) const { return nodes_[static_cast<size_t>(leaf)].hi; }
  // Whether [lo, hi] lies inside the leaf's box.
  bool contains(int leaf, glm::vec3 lo, glm::vec3 hi) const;

  // Items whose boxes overlap [lo, hi] (touching counts), in no particular order.
  void overlapping(glm::vec3 lo, glm::vec3 hi, std::vector<void*>& out) const;
  // Items whose boxes the ray from `origin` meets within maxDistance. `inverseDirection` holds 1 / direction
  // per axis, a huge finite number where the direction is 0. The test is the same slab test the physics
  // makes on each shape's own bounds, so no item that passes that test is missed here.
  void alongRay(glm::vec3 origin, glm::vec3 inverseDirection, float maxDistance,
                std::vector<void*>& out) const;

  size_t size() const { return leaves_; }
  int height() const { return root_ == kNone ? 0 : nodes_[static_cast<size_t>(root_)].height; }

 private:
  struct Node {
    glm::vec3 lo{0.f}, hi{0.f};
    void* item = nullptr;
    int parent = kNone;
    int left = kNone, right = kNone;
    int height = 0;  // 0 for a leaf
    bool isLeaf() const { return left == kNone; }
  };

  // A node's place, its contents left to the caller to write whole.
  int allocate();
  // A leaf holding the box and the item, not yet in the tree.
  int newLeaf(glm::vec3 lo, glm::vec3 hi, void* item);
  void insertLeaf(int leaf);
  void removeLeaf(int leaf);
  // Refits the boxes and heights from `node` up to the root, rotating where one side grew too tall.
  void refitUp(int node);
  int balance(int node);

  // A leaf waiting for insertWaiting, with its box's centre (doubled) at hand for the sort.
  struct Waiting {
    glm::vec3 centre;
    int leaf;
  };
  // Fills order_ with the waiting leaves, each below its place on the curve, sorted by place.
  void sortWaiting();
  // The branch over the leaves order_[from, to) (two or more), under `parent`: its node.
  int buildBranch(size_t from, size_t to, int parent);
  // The leaf order_[i], put under `parent`.
  int adopt(size_t i, int parent);

  std::vector<Node> nodes_;
  int root_ = kNone;
  std::vector<int> free_;  // released nodes, kept apart so that taking one reads nothing of it
  size_t leaves_ = 0;
  mutable std::vector<int> stack_;
  std::vector<Waiting> waiting_;
  std::vector<uint64_t> order_, sorting_;
};

}  // namespace engine
