#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using engine::AnimationController;

// Stands in for the component whose operations the clips call by name; notes the frame of each call.
class Body : public engine::Component {
 public:
  static constexpr std::string_view kType = "AnimBody";
  std::vector<uint64_t> strikes;
  std::vector<uint64_t> others;
  void Strike() { strikes.push_back(world().time().frame()); }
  void Other() { others.push_back(world().time().frame()); }
  static void describe(engine::Describe<Body>& d) {
    d.op("Strike", &Body::Strike);
    d.op("Other", &Body::Other);
  }
};

// A zombie's controller: "idle", "walk", "attack" on the base layer, the hit reactions on layer 1 and
// the death on layer 2. The blow lands 0.5 s into each 1 s loop of the strike.
class AnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"idle", "walk", "attack", "hit", "hit1", "death"}) anim.addBool(p);
    anim.addState("Idle", 2.f);
    anim.addState("Walk", 0.8f);
    anim.addState("Attack", 1.f);
    anim.addTransition(AnimationController::kAnyState, "Attack", {{"attack", true}});
    anim.addTransition(AnimationController::kAnyState, "Walk", {{"walk", true}, {"attack", false}});
    anim.addTransition("Attack", "Idle", {{"attack", false}, {"walk", false}});
    anim.addTransition("Walk", "Idle", {{"walk", false}, {"attack", false}});
    anim.addEvent("Attack", 0.5f, "Strike");
    EXPECT_EQ(anim.addLayer("Hits"), 1);
    anim.addState("Steady", 1.f, true, 1);
    anim.addState("Hit", 0.5f, false, 1);
    anim.addState("Hit1", 0.5f, false, 1);
    anim.addTransition("Steady", "Hit", {{"hit", true}});
    anim.addTransition("Steady", "Hit1", {{"hit1", true}});
    anim.addTransition("Hit", "Steady", {{"hit", false}});
    anim.addTransition("Hit1", "Steady", {{"hit1", false}});
    EXPECT_EQ(anim.addLayer("Death"), 2);
    anim.addState("Alive", 1.f, true, 2);
    anim.addState("Dying", 2.f, false, 2);
    anim.addTransition("Alive", "Dying", {{"death", true}});
    anim.addEvent("Dying", 0.f, "Other");
    anim.addEvent("Dying", 2.f, "Other");
  }
  size_t errors() {
    size_t n = 0;
    for (const auto& line : world.log().memory().lines()) n += line.level == engine::LogLevel::Error;
    return n;
  }

  engine::World world;
  engine::SceneObject& zombie = world.createObject("zombie");
  Body& body = zombie.add<Body>();
  AnimationController& anim = zombie.add<AnimationController>();
};

TEST_F(AnimationTest, TheStrikeLandsOncePerLoopOnTheFrameItsClipReachesTheBlow) {
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.setBool("attack", true);
  world.stepFrames(180);  // 3 s; the strike starts on frame 1
  EXPECT_EQ(anim.currentState(), "Attack");
  // The clip reaches 0.5 s on its 30th frame, and again a whole loop (60 frames) later.
  EXPECT_EQ(body.strikes, (std::vector<uint64_t>{30, 90, 150}));
  // Staying in the strike does not restart it.
  EXPECT_NEAR(anim.stateTime(), 0.0, 1e-6);
  world.stepFrames(20);
  EXPECT_NEAR(anim.stateTime(), 20.0 / 60.0, 1e-6);
}

TEST_F(AnimationTest, BlowsStopWhenTheStrikeEndsAndWhilePaused) {
  anim.setBool("attack", true);
  world.stepFrames(40);
  ASSERT_EQ(body.strikes.size(), 1u);
  // A flinch: the base pose parameters go false and layer 1 shows the hit.
  anim.setBool("attack", false);
  anim.setBool("hit", true);
  anim.setLayerWeight(1, 1.f);
  world.step();
  EXPECT_EQ(anim.currentState(0), "Idle");
  EXPECT_EQ(anim.currentState(1), "Hit");
  world.stepFrames(120);
  EXPECT_EQ(body.strikes.size(), 1u);
  anim.setBool("hit", false);
  world.step();
  EXPECT_EQ(anim.currentState(1), "Steady");
  // Paused time plays nothing.
  anim.setBool("attack", true);
  world.step();
  world.time().setScale(0.f);
  world.stepFrames(120);
  EXPECT_EQ(body.strikes.size(), 1u);
  EXPECT_NEAR(anim.stateTime(), 1.0 / 60.0, 1e-6);
  world.time().setScale(1.f);
  world.stepFrames(29);
  EXPECT_EQ(body.strikes.size(), 2u);
}

TEST_F(AnimationTest, EventsOfALayerAtWeightZeroDoNotFire) {
  int upper = anim.addLayer("Upper");  // weight 0
  anim.addState("Swing", 0.25f, true, upper);
  anim.addEvent("Swing", 0.1f, "Strike");
  world.stepFrames(60);
  EXPECT_TRUE(body.strikes.empty());
  EXPECT_NEAR(anim.stateTime(upper), 0.0, 1e-6);  // it played on: 60 frames are four whole loops
  anim.setLayerWeight(upper, 1.f);
  world.stepFrames(60);
  EXPECT_EQ(body.strikes.size(), 4u);
  anim.setLayerWeight(upper, 0.f);
  world.stepFrames(60);
  EXPECT_EQ(body.strikes.size(), 4u);
  // Weights stay within 0..1.
  anim.setLayerWeight(upper, 3.f);
  EXPECT_FLOAT_EQ(anim.layerWeight(upper), 1.f);
  anim.setLayerWeight(upper, -2.f);
  EXPECT_FLOAT_EQ(anim.layerWeight(upper), 0.f);
  EXPECT_FLOAT_EQ(anim.layerWeight(0), 1.f);
}

TEST_F(AnimationTest, AClipPlayedOnceFiresItsStartAndEndOnce) {
  anim.setLayerWeight(2, 1.f);
  anim.setBool("death", true);
  world.step();
  EXPECT_EQ(anim.currentState(2), "Dying");
  EXPECT_EQ(body.others, (std::vector<uint64_t>{1}));
  world.stepFrames(300);
  EXPECT_EQ(body.others, (std::vector<uint64_t>{1, 120}));
  EXPECT_NEAR(anim.stateTime(2), 2.0, 1e-6);
}

TEST_F(AnimationTest, TriggersAreUsedUpByTheTransitionTheyLetThrough) {
  anim.addTrigger("roar");
  anim.addState("Roar", 1.f);
  anim.addTransition("Idle", "Roar", {{"roar", true}});
  anim.setTrigger("roar");
  EXPECT_TRUE(anim.isTriggerSet("roar"));
  anim.resetTrigger("roar");
  world.step();
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.setTrigger("roar");
  world.step();
  EXPECT_EQ(anim.currentState(), "Roar");
  EXPECT_FALSE(anim.isTriggerSet("roar"));
}

// A layer that found no transition to take stays put only until something it waits on changes, and a
// transition back into the state it leaves starts the clip again on every frame its conditions hold.
TEST_F(AnimationTest, AStillLayerMovesAsSoonAsWhatItWaitsOnChanges) {
  world.stepFrames(3);
  ASSERT_EQ(anim.currentState(), "Idle");
  anim.setBool("walk", true);
  world.step();
  EXPECT_EQ(anim.currentState(), "Walk");
  anim.setBool("walk", false);
  world.step();
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.addState("Roar", 1.f);
  world.stepFrames(2);
  // Nothing is set, but a new way out of Idle holds already.
  anim.addTransition("Idle", "Roar", {{"idle", false}});
  world.step();
  EXPECT_EQ(anim.currentState(), "Roar");
  anim.addTransition("Roar", "Roar", {{"attack", true}});
  anim.setBool("attack", true);
  world.stepFrames(3);
  EXPECT_EQ(anim.currentState(), "Roar");
  EXPECT_NEAR(anim.stateTime(), world.time().deltaTime(), 1e-6);
}

TEST_F(AnimationTest, UnknownNamesAreReportedAndChangeNothing) {
  const size_t before = errors();
  anim.setBool("run", true);
  EXPECT_FALSE(anim.getBool("run"));
  anim.setTrigger("attack");  // a bool, not a trigger
  EXPECT_FALSE(anim.getBool("attack"));
  anim.setLayerWeight(7, 1.f);
  EXPECT_FLOAT_EQ(anim.layerWeight(-1), 0.f);
  anim.addEvent("Fly", 0.1f, "Strike");
  anim.addEvent("Attack", 1.5f, "Strike");  // past the clip's end
  EXPECT_EQ(errors(), before + 7);
  // An event naming an operation nobody has: one error line, however often the clip loops.
  anim.addEvent("Walk", 0.1f, "Stomp");
  anim.setBool("walk", true);
  world.stepFrames(200);
  EXPECT_EQ(errors(), before + 8);
  EXPECT_TRUE(body.strikes.empty());
}

TEST_F(AnimationTest, AnIdLookedUpOnceSetsItsBoolAndAnIdOfNoneChangesNothing) {
  const AnimationController::ParameterId walk = anim.boolId("walk");
  world.step();
  anim.setBool(walk, true);
  EXPECT_TRUE(anim.getBool("walk"));
  world.step();
  EXPECT_EQ(anim.currentState(), "Walk");
  anim.setBool(walk, false);
  world.step();
  EXPECT_EQ(anim.currentState(), "Idle");

  anim.addTrigger("roar");
  const size_t before = errors();
  const AnimationController::ParameterId none = anim.boolId("run");
  const AnimationController::ParameterId trigger = anim.boolId("roar");
  EXPECT_EQ(errors(), before + 2);
  // An id given by another controller that has more parameters than this one.
  AnimationController& small = world.createObject("small").add<AnimationController>();
  small.addBool("walk");
  for (const AnimationController::ParameterId id : {none, trigger, anim.boolId("death")}) {
    small.setBool(id, true);
    anim.setBool(id, true);
  }
  EXPECT_FALSE(anim.isTriggerSet("roar"));
  EXPECT_FALSE(small.getBool("walk"));
  EXPECT_TRUE(anim.getBool("death"));
  EXPECT_EQ(errors(), before + 2);
}

// Removes its object when a clip says so.
class Remover : public engine::Component {
 public:
  static constexpr std::string_view kType = "AnimRemover";
  explicit Remover(int& calls) : calls_(calls) {}
  void Gone() {
    ++calls_;
    world().destroy(object());
  }
  static void describe(engine::Describe<Remover>& d) { d.op("Gone", &Remover::Gone); }

 private:
  int& calls_;
};

TEST(Animation, AnEventThatRemovesItsObjectEndsTheClipsEvents) {
  int calls = 0;  // outlives the object
  engine::World world;
  auto& ghost = world.createObject("ghost");
  auto& a = ghost.add<AnimationController>();
  ghost.add<Remover>(calls);
  a.addState("Stand", 1.f);
  a.addEvent("Stand", 0.f, "Gone");
  a.addEvent("Stand", 0.f, "Gone");
  world.step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(world.find("ghost"), nullptr);
  world.step();
}

}  // namespace
