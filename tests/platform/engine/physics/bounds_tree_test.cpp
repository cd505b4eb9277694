#include "platform/engine/physics/bounds_tree.h"
#include "platform/engine/physics/packed_bounds_tree.h"
#include "platform/engine/physics/ray_slab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace {

using engine::BoundsTree;
using engine::inverseOf;
using engine::PackedBoundsTree;
using engine::rayReach;
using engine::slabEntry;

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

// The boxes still in (in address order, as the boxes lie in their vector) that overlap [lo, hi].
std::vector<void*> overlappingByScan(std::vector<Box>& boxes, const std::vector<bool>& in, glm::vec3 lo,
                                     glm::vec3 hi) {
  std::vector<void*> out;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (in[i] && meets(boxes[i], lo, hi)) out.push_back(&boxes[i]);
  }
  return out;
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
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, overlappingByScan(boxes, in, lo, hi)) << "round " << round;
  }
  EXPECT_EQ(tree.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true)));
  EXPECT_LE(tree.height(), 4 * static_cast<int>(std::log2(tree.size() + 1)));
}

// Waves of boxes join at once (a horde spawned together, once into an empty tree, then into a full one)
// among boxes joining one at a time; then they walk and leave. Every query finds what a scan finds.
TEST(BoundsTreeTest, WavesJoiningAtOnceAreFoundAsAScanFindsThem) {
  std::mt19937 gen(11);
  auto coordinate = [&](float reach) { return reach * (static_cast<float>(gen() % 20001) / 10000.f - 1.f); };
  auto corner = [&](float reach) {
    return glm::vec3(coordinate(reach), coordinate(reach), coordinate(reach));
  };
  BoundsTree tree;
  std::vector<Box> boxes(1500);
  std::vector<bool> in(boxes.size(), false);
  auto check = [&](const char* when) {
    for (int q = 0; q < 30; ++q) {
      const glm::vec3 lo = corner(40.f), hi = lo + glm::vec3(static_cast<float>(gen() % 25));
      std::vector<void*> found;
      tree.overlapping(lo, hi, found);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, overlappingByScan(boxes, in, lo, hi)) << when;
    }
    EXPECT_EQ(tree.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true))) << when;
  };
  auto wave = [&](size_t from, size_t to, glm::vec3 around) {
    for (size_t i = from; i < to; ++i) {
      boxes[i].lo = around + corner(10.f);
      boxes[i].hi = boxes[i].lo + glm::vec3(0.7f, 1.8f, 0.7f);
      boxes[i].leaf = tree.insertLater(boxes[i].lo, boxes[i].hi, &boxes[i]);
      in[i] = true;
    }
    tree.insertWaiting();
  };
  wave(0, 600, {0.f, 0.f, 0.f});
  check("the first wave");
  for (size_t i = 600; i < 700; ++i) {
    boxes[i].lo = corner(40.f);
    boxes[i].hi = boxes[i].lo + glm::vec3(2.f);
    boxes[i].leaf = tree.insert(boxes[i].lo, boxes[i].hi, &boxes[i]);
    in[i] = true;
  }
  wave(700, 1500, {20.f, 0.f, -15.f});
  check("a second wave beside the first");
  for (int round = 0; round < 3000; ++round) {
    const size_t i = gen() % 1500;
    if (!in[i]) continue;
    if (round % 4 == 0) {
      tree.remove(boxes[i].leaf);
      in[i] = false;
    } else {
      const glm::vec3 step = corner(round % 2 ? 0.3f : 12.f);
      boxes[i].lo += step;
      boxes[i].hi += step;
      tree.update(boxes[i].leaf, boxes[i].lo, boxes[i].hi);
    }
  }
  check("after walking and leaving");
  EXPECT_LE(tree.height(), 4 * static_cast<int>(std::log2(tree.size() + 1)));
}

// A wave built into a branch, of several sizes and shapes (scattered, all on one spot, on a line, far out,
// very small, spread as wide as a float goes): first into an empty tree, then into one that holds the
// first wave and some boxes that joined one at a time; then some walk and leave. Boxes and rays find what
// a scan finds, and a wave alone in the tree makes a branch no taller than a balanced one.
struct WaveCase {
  const char* what;
  int count;
  glm::vec3 around;
  glm::vec3 spread;  // how far the boxes' corners lie from `around`, on each axis
  float size;        // the longest side of a box
};

void PrintTo(const WaveCase& k, std::ostream* os) {
  *os << k.what;
}

class WaveBranch : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveBranch, FindsWhatAScanFinds) {
  const WaveCase& k = GetParam();
  std::mt19937 gen(5);
  auto unit = [&] { return static_cast<float>(gen() / 4294967296.0); };
  auto corner = [&](float wider) {
    return k.around +
           (1.f + wider) * k.spread * glm::vec3(2.f * unit() - 1.f, 2.f * unit() - 1.f, 2.f * unit() - 1.f);
  };
  const auto count = static_cast<size_t>(k.count);
  BoundsTree tree;
  std::vector<Box> boxes(2 * count + 20);
  std::vector<bool> in(boxes.size(), false);
  auto place = [&](size_t i) {
    boxes[i].lo = corner(0.f);
    boxes[i].hi = boxes[i].lo + k.size * glm::vec3(unit(), unit(), unit());
  };
  auto wave = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      place(i);
      boxes[i].leaf = tree.insertLater(boxes[i].lo, boxes[i].hi, &boxes[i]);
      in[i] = true;
    }
    tree.insertWaiting();
  };
  // Rays start this far outside the wave, and reach as far beyond it.
  const float widest = std::max({k.spread.x, k.spread.y, k.spread.z});
  const float reach = widest > 0.f ? 1.1f * widest + k.size : 1.f;
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(tree.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true)));
    std::vector<void*> found;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (!in[i]) continue;
      // A box's own bounds, then a box around a point of the wave.
      for (const auto& [lo, hi] :
           {std::pair{boxes[i].lo, boxes[i].hi}, std::pair{corner(0.1f), corner(0.1f)}}) {
        const glm::vec3 from = glm::min(lo, hi), to = glm::max(lo, hi);
        found.clear();
        tree.overlapping(from, to, found);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, overlappingByScan(boxes, in, from, to)) << "box " << i;
      }
      // A ray from outside the wave through the box's corner, and one along an axis.
      for (int ray = 0; ray < 2; ++ray) {
        glm::vec3 direction(0.f);
        if (ray == 0) {
          direction = glm::vec3(2.f * unit() - 1.f, 2.f * unit() - 1.f, 2.f * unit() - 1.f);
        }
        if (glm::length(direction) < 1e-3f) direction[i % 3] = i % 2 ? 1.f : -1.f;
        direction = glm::normalize(direction);
        const glm::vec3 origin = boxes[i].lo - reach * direction;
        const glm::vec3 inverse = inverseOf(direction);
        const float maxDistance = 2.f * reach;
        found.clear();
        tree.alongRay(origin, inverse, maxDistance, found);
        std::sort(found.begin(), found.end());
        std::vector<void*> expected;
        for (size_t j = 0; j < boxes.size(); ++j) {
          if (in[j] && slabEntry(boxes[j].lo, boxes[j].hi, origin, inverse, rayReach(maxDistance)) >= 0.f) {
            expected.push_back(&boxes[j]);
          }
        }
        ASSERT_EQ(found, expected) << "ray to box " << i;
      }
    }
  };

  wave(0, count);
  EXPECT_EQ(tree.height(), static_cast<int>(std::ceil(std::log2(static_cast<double>(count)))));
  check("a wave alone");
  for (size_t i = 2 * count; i < boxes.size(); ++i) {
    place(i);
    boxes[i].leaf = tree.insert(boxes[i].lo, boxes[i].hi, &boxes[i]);
    in[i] = true;
  }
  wave(count, 2 * count);
  check("a second wave among boxes already in");
  for (size_t i = 0; i < boxes.size(); i += 3) {
    if (i % 2 == 0) {
      tree.remove(boxes[i].leaf);
      in[i] = false;
    } else {
      place(i);
      tree.update(boxes[i].leaf, boxes[i].lo, boxes[i].hi);
    }
  }
  check("after some walked and left");
  EXPECT_LE(tree.height(), 4 * static_cast<int>(std::log2(tree.size() + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Waves, WaveBranch,
    testing::Values(WaveCase{"One", 1, glm::vec3(0.f), glm::vec3(20.f), 2.f},
                    WaveCase{"Two", 2, glm::vec3(0.f), glm::vec3(20.f), 2.f},
                    WaveCase{"Three", 3, glm::vec3(0.f), glm::vec3(20.f), 2.f},
                    WaveCase{"Seventeen", 17, glm::vec3(5.f, 0.f, -3.f), glm::vec3(20.f, 1.f, 20.f), 2.f},
                    WaveCase{"AThousand", 1000, glm::vec3(-30.f, 0.f, 40.f), glm::vec3(40.f, 1.f, 40.f),
                             1.8f},
                    WaveCase{"AllOnOneSpot", 300, glm::vec3(3.f), glm::vec3(0.f), 0.f},
                    WaveCase{"OnALine", 500, glm::vec3(0.f, 0.f, 7.f), glm::vec3(60.f, 0.f, 0.f), 1.f},
                    WaveCase{"FarOut", 400, glm::vec3(3e30f, -2e30f, 1e30f), glm::vec3(1e29f), 1e28f},
                    WaveCase{"VerySmall", 400, glm::vec3(1e-30f), glm::vec3(1e-30f), 1e-31f},
                    WaveCase{"NarrowerThanAFloatCanScale", 200, glm::vec3(0.f), glm::vec3(1e-37f), 0.f},
                    WaveCase{"WiderThanAFloatCanMeasure", 200, glm::vec3(0.f), glm::vec3(1e38f), 0.f}),
    [](const testing::TestParamInfo<WaveCase>& info) { return std::string(info.param.what); });

// Built in one go from worlds of several kinds (scattered, stacked on one spot, flat, one box, none) with
// some boxes taken out after: boxes, rays and the nearest box along a ray are found as a scan finds them.
struct PackedCase {
  const char* what;
  int count;
  float spread;     // how far apart the boxes' corners lie
  float flatten;    // 0 gives boxes of no height
  int removeEvery;  // takes out every n-th box after the build (0: none)
};

void PrintTo(const PackedCase& k, std::ostream* os) {
  *os << k.what;
}

class PackedTree : public testing::TestWithParam<PackedCase> {};

TEST_P(PackedTree, FindsWhatAScanFinds) {
  const PackedCase& k = GetParam();
  std::mt19937 gen(11);
  auto real = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(gen() / 4294967296.0); };
  auto point = [&](float reach) {
    return glm::vec3(real(-reach, reach), real(-reach, reach), real(-reach, reach));
  };
  std::vector<Box> boxes(static_cast<size_t>(k.count));
  std::vector<PackedBoundsTree::Entry> entries;
  for (Box& b : boxes) {
    b.lo = point(k.spread);
    b.hi = b.lo + glm::vec3(real(0.f, 3.f), real(0.f, 3.f) * k.flatten, real(0.f, 3.f));
    entries.push_back({b.lo, b.hi, &b});
  }
  PackedBoundsTree tree;
  std::vector<int> places;
  tree.build(entries, places);
  std::vector<bool> in(boxes.size(), true);
  for (size_t i = 0; k.removeEvery > 0 && i < boxes.size(); i += static_cast<size_t>(k.removeEvery)) {
    tree.remove(places[i]);
    in[i] = false;
  }
  ASSERT_EQ(tree.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true)));
  EXPECT_EQ(tree.removed(), boxes.size() - tree.size());
  if (k.count > 0) {
    EXPECT_LE(tree.depth(), 3 * static_cast<int>(std::log2(k.count)) + 2);
  }

  std::vector<void*> found;
  for (int q = 0; q < 200; ++q) {
    SCOPED_TRACE("query " + std::to_string(q));
    const glm::vec3 lo = point(k.spread + 5.f), hi = lo + glm::vec3(real(0.f, 10.f));
    found.clear();
    tree.overlapping(lo, hi, found);
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, overlappingByScan(boxes, in, lo, hi));

    glm::vec3 direction = point(1.f);
    if (q % 5 == 0) {  // along an axis, where the slab test divides by zero
      direction = glm::vec3(0.f);
      direction[q % 3] = q % 2 ? 1.f : -1.f;
    }
    if (glm::length(direction) < 1e-3f) direction = {1, 0, 0};
    direction = glm::normalize(direction);
    const glm::vec3 origin = point(k.spread + 5.f), inverse = inverseOf(direction);
    const float maxDistance = real(0.f, 3.f * k.spread + 10.f);
    found.clear();
    tree.alongRay(origin, inverse, maxDistance, found);
    std::vector<void*> expected;
    float nearest = -1.f;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const float t = slabEntry(boxes[i].lo, boxes[i].hi, origin, inverse, rayReach(maxDistance));
      if (!in[i] || t < 0.f) continue;
      expected.push_back(&boxes[i]);
      if (nearest < 0.f || t < nearest) nearest = t;
    }
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, expected);

    // Each box's entry stands for a hit: the walk must reach the nearest one and every box at its
    // distance (a tie is the caller's to break).
    float best = -1.f;
    std::vector<void*> atBest;
    tree.nearestAlongRay(origin, inverse, maxDistance, [&](void* item) {
      const float t = slabEntry(static_cast<Box*>(item)->lo, static_cast<Box*>(item)->hi, origin, inverse,
                                rayReach(maxDistance));
      if (best < 0.f || t < best) {
        best = t;
        atBest.clear();
      }
      if (t == best) atBest.push_back(item);
      return std::min(best, maxDistance);
    });
    ASSERT_EQ(best, nearest);
    std::vector<void*> expectedAtBest;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (in[i] && nearest >= 0.f &&
          slabEntry(boxes[i].lo, boxes[i].hi, origin, inverse, rayReach(maxDistance)) == nearest)
        expectedAtBest.push_back(&boxes[i]);
    }
    std::sort(atBest.begin(), atBest.end());
    ASSERT_EQ(atBest, expectedAtBest);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, PackedTree,
    testing::Values(PackedCase{"Scattered", 3000, 60.f, 1.f, 0},
                    PackedCase{"ScatteredWithGaps", 3000, 60.f, 1.f, 3},
                    PackedCase{"AllOnOneSpot", 300, 0.f, 1.f, 7}, PackedCase{"Flat", 500, 30.f, 0.f, 0},
                    PackedCase{"Dense", 2000, 5.f, 1.f, 2}, PackedCase{"One", 1, 10.f, 1.f, 0},
                    PackedCase{"AllRemoved", 50, 10.f, 1.f, 1}, PackedCase{"None", 0, 10.f, 1.f, 0}),
    [](const testing::TestParamInfo<PackedCase>& info) { return std::string(info.param.what); });

// A row of boxes down the ray: the walk stops at the first instead of visiting the whole row.
TEST(PackedTreeTest, AFirstHitWalkStopsAtTheNearestBox) {
  std::vector<Box> boxes(1000);
  std::vector<PackedBoundsTree::Entry> entries;
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Joined far end first, so that the build's order is not the order along the ray.
    const float z = 2.f * static_cast<float>(boxes.size() - i);
    boxes[i].lo = {-0.5f, -0.5f, z};
    boxes[i].hi = {0.5f, 0.5f, z + 1.f};
    entries.push_back({boxes[i].lo, boxes[i].hi, &boxes[i]});
  }
  PackedBoundsTree tree;
  std::vector<int> places;
  tree.build(entries, places);
  const glm::vec3 origin(0.f), direction(0.f, 0.f, 1.f);
  int visits = 0;
  const Box* nearest = nullptr;
  tree.nearestAlongRay(origin, inverseOf(direction), 5000.f, [&](void* item) {
    ++visits;
    const Box* b = static_cast<Box*>(item);
    if (!nearest || b->lo.z < nearest->lo.z) nearest = b;
    return nearest->lo.z;
  });
  EXPECT_EQ(nearest, &boxes.back());
  EXPECT_LE(visits, 8);

  // Taken out, the next one along is the nearest.
  tree.remove(places.back());
  nearest = nullptr;
  tree.nearestAlongRay(origin, inverseOf(direction), 5000.f, [&](void* item) {
    const Box* b = static_cast<Box*>(item);
    if (!nearest || b->lo.z < nearest->lo.z) nearest = b;
    return nearest->lo.z;
  });
  EXPECT_EQ(nearest, &boxes[boxes.size() - 2]);
}

}  // namespace
