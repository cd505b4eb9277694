#include "platform/engine/physics/bounds_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using engine::BoundsTree;

struct Box {
  glm::vec3 lo, hi;
  int leaf = BoundsTree::kNone;
};

bool meets(const Box& b, glm::vec3 lo, glm::vec3 hi) {
  for (int i = 0; i < 3; ++i) {
    if (b.hi[i] < lo[i] || hi[i] < b.lo[i]) return false;
  }
  return true;
}

// Boxes join, move and leave at random; every query finds exactly the boxes a scan finds, and the tree
// stays shallow.
TEST(BoundsTreeTest, FindsWhatAScanFindsWhileBoxesJoinMoveAndLeave) {
  std::mt19937 gen(7);
  auto real = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(gen() / 4294967296.0); };
  auto point = [&](float reach) {
    return glm::vec3(real(-reach, reach), real(-reach, reach), real(-reach, reach));
  };
  auto randomBox = [&](Box& b) {
    b.lo = point(50.f);
    b.hi = b.lo + glm::vec3(real(0.f, 4.f), real(0.f, 4.f), real(0.f, 4.f));
  };
  BoundsTree tree;
  std::vector<Box> boxes(2000);
  std::vector<bool> in(boxes.size(), false);
  std::vector<void*> found;
  for (int round = 0; round < 20000; ++round) {
    const size_t i = gen() % boxes.size();
    Box& b = boxes[i];
    if (!in[i]) {
      randomBox(b);
      b.leaf = tree.insert(b.lo, b.hi, &b);
      in[i] = true;
    } else if (gen() % 3 == 0) {
      tree.remove(b.leaf);
      in[i] = false;
    } else {
      const glm::vec3 step = point(gen() % 2 ? 0.5f : 30.f);
      b.lo += step;
      b.hi += step;
      tree.update(b.leaf, b.lo, b.hi);
    }
    if (round % 100 != 0) continue;
    const glm::vec3 lo = point(50.f), hi = lo + glm::vec3(real(0.f, 20.f));
    found.clear();
    tree.overlapping(lo, hi, found);
    std::vector<void*> expected;
    for (size_t k = 0; k < boxes.size(); ++k) {
      if (in[k] && meets(boxes[k], lo, hi)) expected.push_back(&boxes[k]);
    }
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, expected) << "round " << round;
  }
  EXPECT_EQ(tree.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true)));
  EXPECT_LE(tree.height(), 4 * static_cast<int>(std::log2(tree.size() + 1)));
}

}  // namespace
