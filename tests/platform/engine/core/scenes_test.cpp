/*
 * Checks how a world swaps one scene for another: at once, at the end of a frame, or in the
 * background through a handle. Each fixture test starts in a scene with two ticking workers, one
 * of them kept across loads, so their counters show whose work survives a switch. The last test
 * looks objects up by path without loading anything.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/recorder.h"

namespace {

class Worker : public engine::Component {
 public:
  static constexpr std::string_view kType = "Worker";
  int* ticks = nullptr;
  // Reached by name through callLater, so the string given to describe must match the one used
  // there.
  void Tick() { ++*ticks; }
  static void describe(engine::Describe<Worker>& d) { d.op("Tick", &Worker::Tick); }
  engine::Sequence loop() {
    while (true) {
      // Waiting comes before counting, so a tick means the sequence was resumed in a later frame.
      co_await engine::nextFrame();
      ++*ticks;
    }
  }
};

class Loader : public engine::Component {
 public:
  static constexpr std::string_view kType = "Loader";
  std::shared_ptr<engine::AsyncLoad> handle;
};

struct Scenes : ::testing::Test {
  // The counters come before the world because components hold pointers to them, and members are
  // destroyed in reverse order.
  int oldTicks = 0;
  int keptTicks = 0;
  engine::World world;
  Scenes() {
    world.scenes().add(0, "first", [this](engine::World& w) {
      auto& worker = w.createObject("worker").add<Worker>();
      worker.ticks = &oldTicks;
      auto& kept = w.createObject("kept").add<Worker>();
      kept.ticks = &keptTicks;
    });
    world.scenes().add(1, "second", [](engine::World& w) { w.createObject("second root"); });
    world.loadNow(0);
    auto* worker = world.find("worker")->get<Worker>();
    worker->startSequence(worker->loop());
    // Due at 5 seconds, inside the 6 seconds run after the switch, so a call that outlived its
    // scene would change oldTicks.
    worker->callLater("Tick", 5.0);
    auto* kept = world.find("kept")->get<Worker>();
    world.keepAcrossLoads(kept->object());
    kept->startSequence(kept->loop());
  }
};

TEST_F(Scenes, ASynchronousLoadSwitchesAtTheEndOfTheFrameAndEndsTheOldScene) {
  EXPECT_TRUE(world.load("second"));
  // The load is only requested so far; the old objects stay until the step below.
  EXPECT_NE(world.find("worker"), nullptr);
  world.step();
  EXPECT_EQ(world.currentScene().name, "second");
  EXPECT_EQ(world.currentScene().index, 1);
  EXPECT_EQ(world.find("worker"), nullptr);
  ASSERT_NE(world.find("kept"), nullptr);
  ASSERT_NE(world.find("second root"), nullptr);
  const int before = oldTicks;
  world.runFor(6.0);
  EXPECT_EQ(oldTicks, before);  // neither the sequence nor the delayed call of the old scene ran
  EXPECT_GT(keptTicks, 300);    // the kept object's sequence went on
  EXPECT_EQ(world.pendingCallCount(), 0u);
}

TEST_F(Scenes, BackgroundLoadsHoldAtNineTenthsUntilActivationIsAllowed) {
  auto handle = world.loadAsync("second");
  // Cleared before any frame runs, so the load cannot switch scenes by itself.
  handle->allowActivation = false;
  float last = 0.f;
  world.runFor(1.0);  // headless, a load reaches 0.9 within about a second
  last = handle->progress();
  EXPECT_FLOAT_EQ(last, 0.9f);
  world.runFor(3.0);
  EXPECT_FLOAT_EQ(handle->progress(), 0.9f);
  EXPECT_FALSE(handle->isDone());
  EXPECT_EQ(world.currentScene().name, "first");
  handle->allowActivation = true;
  world.step();
  EXPECT_TRUE(handle->isDone());
  EXPECT_FLOAT_EQ(handle->progress(), 1.f);
  EXPECT_EQ(world.currentScene().name, "second");
  EXPECT_NE(world.find("kept"), nullptr);
}

TEST_F(Scenes, ProgressClimbsBeforeItHolds) {
  auto handle = world.loadAsync(1);
  handle->allowActivation = false;
  // A tenth of a second is well short of the hold, so progress must lie strictly between 0 and
  // 0.9.
  world.runFor(0.1);
  EXPECT_GT(handle->progress(), 0.f);
  EXPECT_LT(handle->progress(), 0.9f);
}

TEST_F(Scenes, UnknownScenesAreRefusedAndChangeNothing) {
  EXPECT_FALSE(world.load(7));
  EXPECT_FALSE(world.load("nowhere"));
  // Even a refused name yields a handle that can be read, but it never reports done.
  auto handle = world.loadAsync("nowhere");
  world.runFor(2.0);
  EXPECT_FALSE(handle->isDone());
  EXPECT_EQ(world.currentScene().name, "first");
  EXPECT_TRUE(world.log().memory().contains("no scene nowhere to load"));
}

TEST_F(Scenes, FindByPathReachesKeptObjectsAndChildren) {
  auto& canvas = world.createObject("Canvas");
  world.createObject("PausePanel", &canvas).createChild("ResumeButton");
  ASSERT_NE(world.find("Canvas/PausePanel/ResumeButton"), nullptr);
  EXPECT_EQ(world.find("Canvas/PausePanel/ResumeButton")->path(), "Canvas/PausePanel/ResumeButton");
  EXPECT_EQ(world.find("Canvas/Nothing"), nullptr);
  EXPECT_NE(world.find("kept"), nullptr);
}

}  // namespace
