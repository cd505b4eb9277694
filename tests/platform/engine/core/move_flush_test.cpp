// A move flush tells each component that watches its place under a moved object, and passes over the parts
// of the scene that hold none. The counts it goes by follow watchers joining, objects changing parents and
// objects being destroyed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using engine::SceneObject;

class Quiet : public engine::Component {
 public:
  static constexpr std::string_view kType = "Quiet";
};

class Watcher : public engine::Component {
 public:
  static constexpr std::string_view kType = "Watcher";
  int told = 0;

 protected:
  void onCreate() override {
    watchPlace();
    watchPlace();  // asking twice is one watcher
  }
  void onPlaceChanged() override { ++told; }
};

// A watcher that writes its name in a shared list when told.
class Listener : public engine::Component {
 public:
  static constexpr std::string_view kType = "Listener";
  Listener(std::vector<std::string>& heard, std::string name) : heard_(heard), name_(std::move(name)) {}

 protected:
  void onCreate() override { watchPlace(); }
  void onPlaceChanged() override { heard_.push_back(name_); }

 private:
  std::vector<std::string>& heard_;
  std::string name_;
};

// A zombie with a hit zone under its mesh and a health bar, and a crate beside it.
struct Scene {
  engine::World world;
  SceneObject& zombie = world.createObject("zombie");
  SceneObject& mesh = zombie.createChild("mesh");
  SceneObject& head = mesh.createChild("head");
  SceneObject& bar = zombie.createChild("bar");
  SceneObject& crate = world.createObject("crate");

  std::vector<size_t> counts() const {
    return {zombie.placeWatchersBelow(), mesh.placeWatchersBelow(), head.placeWatchersBelow(),
            bar.placeWatchersBelow(), crate.placeWatchersBelow()};
  }
};

TEST(MoveFlush, WatcherCountsFollowWatchersParentsAndDestruction) {
  Scene s;
  struct Step {
    std::string what;
    std::function<void(Scene&)> act;
    std::vector<size_t> counts;  // zombie, mesh, head, bar, crate
  };
  const std::vector<Step> steps = {
      {"nothing watches", [](Scene&) {}, {0, 0, 0, 0, 0}},
      {"a watcher on the head", [](Scene& s) { s.head.add<Watcher>(); }, {1, 1, 1, 0, 0}},
      {"a second watcher on the head", [](Scene& s) { s.head.add<Watcher>(); }, {2, 2, 2, 0, 0}},
      {"a watcher on the mesh", [](Scene& s) { s.mesh.add<Watcher>(); }, {3, 3, 2, 0, 0}},
      {"a component that does not watch", [](Scene& s) { s.bar.add<Quiet>(); }, {3, 3, 2, 0, 0}},
      {"the head into the crate", [](Scene& s) { s.head.setParent(&s.crate); }, {1, 1, 2, 0, 2}},
      {"the mesh under the bar", [](Scene& s) { s.mesh.setParent(&s.bar, false); }, {1, 1, 2, 1, 2}},
      {"the head to the roots", [](Scene& s) { s.head.setParent(nullptr); }, {1, 1, 2, 1, 0}},
      {"a loop refused", [](Scene& s) { s.zombie.setParent(&s.mesh); }, {1, 1, 2, 1, 0}},
      {"the head under the mesh again", [](Scene& s) { s.head.setParent(&s.mesh); }, {3, 3, 2, 3, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(s);
    EXPECT_EQ(s.counts(), step.counts);
  }
  // The bar goes with the mesh and the head under it, and their watchers with them.
  s.world.destroyImmediate(s.bar);
  EXPECT_EQ(s.zombie.placeWatchersBelow(), 0u);
  EXPECT_EQ(s.crate.placeWatchersBelow(), 0u);
}

TEST(MoveFlush, AWatcherIsToldOnceForEachFlushAfterAMoveAboveIt) {
  Scene s;
  Watcher& head = s.head.add<Watcher>();
  Watcher& crate = s.crate.add<Watcher>();
  auto told = [&] { return std::vector<int>{head.told, crate.told}; };

  s.world.flushMoves();
  const std::vector<int> start = told();
  // The zombie walks and turns, its mesh sways: the head hears of it once.
  s.zombie.transform().setPosition({1, 0, 0});
  s.zombie.transform().setRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  s.mesh.transform().setLocalPosition({0, 0.1f, 0});
  s.world.flushMoves();
  EXPECT_EQ(told(), (std::vector<int>{start[0] + 1, start[1]}));
  // A move of a part without watchers tells nobody.
  s.bar.transform().setLocalPosition({0, 3, 0});
  s.world.flushMoves();
  EXPECT_EQ(told(), (std::vector<int>{start[0] + 1, start[1]}));
  // Put on the crate, the head follows the crate and no longer the zombie.
  s.head.setParent(&s.crate);
  s.world.flushMoves();
  EXPECT_EQ(told(), (std::vector<int>{start[0] + 2, start[1]}));
  s.zombie.transform().setPosition({2, 0, 0});
  s.crate.transform().setPosition({0, 0, 5});
  s.world.flushMoves();
  EXPECT_EQ(told(), (std::vector<int>{start[0] + 3, start[1] + 1}));
}

// The walk goes down the children that hold watchers, in the order of the children, however they came to
// hold them: the watcher on the head joins after the bar's yet comes first.
TEST(MoveFlush, WatchersAreToldInTheOrderOfTheChildrenAsTheSceneChanges) {
  Scene s;
  std::vector<std::string> heard;
  struct Step {
    std::string what;
    std::function<void(Scene&)> act;
    std::vector<std::string> heard;  // after the zombie and then the crate move
  };
  const std::vector<Step> steps = {
      {"a watcher on the bar", [&](Scene& s) { s.bar.add<Listener>(heard, "bar"); }, {"bar"}},
      {"a watcher on the head", [&](Scene& s) { s.head.add<Listener>(heard, "head"); }, {"head", "bar"}},
      {"a watcher on the mesh",
       [&](Scene& s) { s.mesh.add<Listener>(heard, "mesh"); },
       {"mesh", "head", "bar"}},
      {"a watcher on the crate",
       [&](Scene& s) { s.crate.add<Listener>(heard, "crate"); },
       {"mesh", "head", "bar", "crate"}},
      {"the head into the crate",
       [](Scene& s) { s.head.setParent(&s.crate); },
       {"mesh", "bar", "crate", "head"}},
      {"the bar destroyed", [](Scene& s) { s.world.destroyImmediate(s.bar); }, {"mesh", "crate", "head"}},
      {"the head under the mesh again",
       [](Scene& s) { s.head.setParent(&s.mesh); },
       {"mesh", "head", "crate"}},
      {"the crate under the zombie",
       [](Scene& s) { s.crate.setParent(&s.zombie); },
       {"mesh", "head", "crate"}},
      {"the mesh to the roots and back",
       [](Scene& s) {
         s.mesh.setParent(nullptr);
         s.mesh.setParent(&s.zombie);
       },
       {"crate", "mesh", "head"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(s);
    s.world.flushMoves();
    heard.clear();
    s.zombie.transform().setPosition(s.zombie.transform().position() + glm::vec3(1, 0, 0));
    s.crate.transform().setPosition(s.crate.transform().position() + glm::vec3(0, 0, 1));
    s.world.flushMoves();
    EXPECT_EQ(heard, step.heard);
  }
}

}  // namespace
