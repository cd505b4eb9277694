// Each object keeps its place in the world between questions. These trees check the kept place against a
// walk up the parents made afresh, to the last bit, after every change of a position, a turn, a scale or a
// parent, wherever in the tree it falls and whether or not the place was asked for in between.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace {

using engine::SceneObject;

glm::mat4 freshMatrix(const SceneObject& o) {
  const engine::Transform& t = o.transform();
  const glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition()) *
                          glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.f), t.localScale());
  return o.parent() ? freshMatrix(*o.parent()) * local : local;
}

glm::quat freshRotation(const SceneObject& o) {
  return o.parent() ? freshRotation(*o.parent()) * o.transform().localRotation()
                    : o.transform().localRotation();
}

glm::vec3 freshPosition(const SceneObject& o) {
  const glm::vec3 local = o.transform().localPosition();
  return o.parent() ? glm::vec3(freshMatrix(*o.parent()) * glm::vec4(local, 1.f)) : local;
}

class TransformTree : public testing::TestWithParam<unsigned> {};

TEST_P(TransformTree, KeptPlacesMatchAFreshWalkUpAfterEveryChange) {
  std::mt19937 gen(GetParam());
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(gen); };
  auto point = [&] { return glm::vec3(real(-5.f, 5.f), real(-5.f, 5.f), real(-5.f, 5.f)); };
  auto turn = [&] {
    return glm::angleAxis(real(-3.f, 3.f), glm::normalize(glm::vec3(real(0.1f, 1.f), real(-1.f, 1.f), 0.3f)));
  };

  engine::World world;
  // A zombie-like tree: a root, a mesh under it, parts under the mesh, and a few loose objects.
  std::vector<SceneObject*> objects;
  SceneObject& root = world.createObject("root");
  SceneObject& mesh = root.createChild("mesh");
  objects = {&root, &mesh, &mesh.createChild("body"), &mesh.createChild("head"), &root.createChild("bar")};
  objects.push_back(&objects[2]->createChild("splash"));
  objects.push_back(&world.createObject("crate"));
  objects.push_back(&objects.back()->createChild("lid"));

  for (int step = 0; step < 300; ++step) {
    SceneObject& o = *objects[below(objects.size())];
    engine::Transform& t = o.transform();
    std::string what;
    switch (below(7)) {
      case 0:
        what = "local position";
        t.setLocalPosition(point());
        break;
      case 1:
        what = "local rotation";
        t.setLocalRotation(turn());
        break;
      case 2:
        what = "local scale";
        t.setLocalScale(glm::vec3(real(0.5f, 2.f), real(0.5f, 2.f), real(0.5f, 2.f)));
        break;
      case 3:
        what = "world position";
        t.setPosition(point());
        break;
      case 4:
        what = "world rotation";
        t.setRotation(turn());
        break;
      case 5: {
        // Now and then to the roots; a loop is refused and changes nothing.
        SceneObject* parent = below(4) == 0 ? nullptr : objects[below(objects.size())];
        const bool keep = below(2) == 0;
        what = "parent " + (parent ? parent->name() : std::string("none")) + (keep ? " keeping place" : "");
        o.setParent(parent, keep);
        break;
      }
      default:
        // Only asks, so that a kept place may be read before the next change.
        what = "question";
        (void)t.localToWorld();
        break;
    }
    for (const SceneObject* each : objects) {
      SCOPED_TRACE("step " + std::to_string(step) + ": " + what + " of " + o.name() + ", then " +
                   each->name());
      ASSERT_EQ(each->transform().localToWorld(), freshMatrix(*each));
      ASSERT_EQ(each->transform().rotation(), freshRotation(*each));
      ASSERT_EQ(each->transform().position(), freshPosition(*each));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TransformTree, testing::Range(1u, 9u));

}  // namespace
