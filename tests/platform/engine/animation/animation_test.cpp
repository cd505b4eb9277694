#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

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

// A striker's set-up, made the same way on a controller call by call or once on a shared definition: a
// walk, a strike whose blow lands 0.25 s into each 0.5 s swing, a roar on a trigger, and a flinch on
// layer 1.
template <typename SetUp>
void setUpStriker(SetUp& s) {
  s.addBool("walk");
  s.addBool("attack");
  s.addTrigger("roar");
  s.addState("Idle", 2.f);
  s.addState("Walk", 0.8f);
  s.addState("Attack", 0.5f);
  s.addState("Roar", 0.3f, false);
  s.addTransition(AnimationController::kAnyState, "Attack", {{"attack", true}});
  s.addTransition(AnimationController::kAnyState, "Walk", {{"walk", true}, {"attack", false}});
  s.addTransition("Idle", "Roar", {{"roar", true}});
  s.addTransition("Walk", "Idle", {{"walk", false}});
  s.addTransition("Attack", "Idle", {{"attack", false}});
  s.addEvent("Attack", 0.25f, "Strike");
  s.addEvent("Walk", 0.f, "Other");
  s.addEvent("Roar", 0.1f, "Stomp");  // nobody has it
  const int hits = s.addLayer("Hits");
  s.addBool("hit");
  s.addState("Steady", 1.f, true, hits);
  s.addState("Hit", 0.5f, false, hits);
  s.addTransition("Steady", "Hit", {{"hit", true}});
  s.addTransition("Hit", "Steady", {{"hit", false}});
  s.addEvent("Hit", 0.f, "Other");
}

// Mistakes of set-up, one of each kind.
template <typename SetUp>
void makeMistakes(SetUp& s) {
  s.addTrigger("walk");
  s.addState("Fly", 1.f, true, 3);
  s.addState("Fly", 0.f);
  s.addTransition("Idle", "Fly", {});
  s.addTransition("Idle", "Idle", {{"run", true}});
  s.addEvent("Idle", 2.5f, "Strike");
}

struct Striker {
  engine::SceneObject* object;
  Body* body;
  AnimationController* anim;
};

Striker addStriker(engine::World& world, std::string name) {
  engine::SceneObject& object = world.createObject(std::move(name));
  Body& body = object.add<Body>();
  return {&object, &body, &object.add<AnimationController>()};
}

// What a controller shows: each layer's state, time and weight, its blows and other calls.
std::string shown(const Striker& s) {
  std::string out;
  for (int layer = 0; layer < s.anim->layerCount(); ++layer) {
    out += fmt::format("{}@{:.4f}/{} ", s.anim->currentState(layer), s.anim->stateTime(layer),
                       s.anim->layerWeight(layer));
  }
  return out + fmt::format("strikes {} others {}", s.body->strikes.size(), s.body->others.size());
}

size_t errorsIn(engine::World& world) {
  size_t n = 0;
  for (const auto& line : world.log().memory().lines()) n += line.level == engine::LogLevel::Error;
  return n;
}

// Controllers given one definition each play it as the same set-up made call by call does, each with its
// own parameters, places in the clips, layer weights and reports; a set-up call on one of them after
// changes that one alone.
TEST(AnimationDefinition, ControllersSharingOnePlayEachOnTheirOwn) {
  auto definition = std::make_shared<engine::AnimationDefinition>();
  setUpStriker(*definition);
  engine::World world;
  const Striker byCalls = addStriker(world, "byCalls");
  const Striker a = addStriker(world, "a");
  const Striker b = addStriker(world, "b");
  setUpStriker(*byCalls.anim);
  a.anim->setDefinition(definition);
  b.anim->setDefinition(definition);
  ASSERT_EQ(errorsIn(world), 0u);

  // Each row acts on byCalls and on a alike and on b alone, then steps `frames`: a must show what byCalls
  // shows on every frame, and b ends in `bState`.
  using Act = void (*)(AnimationController&);
  struct Row {
    const char* what;
    Act both;
    Act onB;
    int frames;
    const char* bState;
    size_t newErrors;
  };
  const Row rows[] = {
      {"nothing set", nullptr, nullptr, 10, "Idle", 0},
      {"a walks, b stands", [](AnimationController& c) { c.setBool("walk", true); }, nullptr, 70, "Idle", 0},
      {"a strikes, b walks",
       [](AnimationController& c) {
         c.setBool("attack", true);
         c.setBool(c.boolId("walk"), false);
       },
       [](AnimationController& c) { c.setBool("walk", true); }, 65, "Walk", 0},
      {"a's flinch is seen, b's is not",
       [](AnimationController& c) {
         c.setLayerWeight(1, 1.f);
         c.setBool("hit", true);
       },
       [](AnimationController& c) { c.setBool("hit", true); }, 40, "Walk", 0},
      // Each controller reports the operation nobody has, once, for itself.
      {"a roars",
       [](AnimationController& c) {
         c.setBool("attack", false);
         c.setBool("hit", false);
         c.setTrigger("roar");
       },
       nullptr, 30, "Walk", 2},
      {"b roars", [](AnimationController& c) { c.setBool("walk", true); },
       [](AnimationController& c) {
         c.setBool("walk", false);
         c.setTrigger("roar");
       },
       30, "Roar", 1},
      {"a roars again",
       [](AnimationController& c) {
         c.setBool("walk", false);
         c.setTrigger("roar");
       },
       nullptr, 30, "Roar", 0},
      // Set up after sharing: a new parameter, state and way into it on a (and byCalls), not on b.
      {"a runs",
       [](AnimationController& c) {
         c.addBool("run");
         c.addState("Run", 0.4f);
         c.addTransition("Roar", "Run", {{"run", true}});
         c.setBool("run", true);
       },
       [](AnimationController& c) { c.setBool("run", true); }, 20, "Roar", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const size_t before = errorsIn(world);
    if (row.both) {
      row.both(*byCalls.anim);
      row.both(*a.anim);
    }
    if (row.onB) row.onB(*b.anim);
    for (int f = 0; f < row.frames; ++f) {
      world.step();
      ASSERT_EQ(shown(a), shown(byCalls)) << "frame " << f;
    }
    EXPECT_EQ(b.anim->currentState(), row.bState);
    EXPECT_EQ(errorsIn(world), before + row.newErrors);
  }
  EXPECT_EQ(a.anim->currentState(), "Run");
  EXPECT_FALSE(b.anim->hasParameter("run"));
  EXPECT_GE(a.body->strikes.size(), 2u);
  EXPECT_TRUE(b.body->strikes.empty());
  EXPECT_FLOAT_EQ(b.anim->layerWeight(1), 0.f);
  EXPECT_EQ(b.anim->currentState(1), "Hit");
}

// A mistake in a definition's set-up changes nothing and is reported by every controller given it, in the
// words the same call made on a controller uses.
TEST(AnimationDefinition, ItsSetUpMistakesAreReportedByEachControllerGivenIt) {
  engine::World world;
  const Striker byCalls = addStriker(world, "byCalls");
  auto definition = std::make_shared<engine::AnimationDefinition>();
  byCalls.anim->addBool("walk");
  byCalls.anim->addState("Idle", 2.f);
  ASSERT_TRUE(definition->addBool("walk"));
  ASSERT_TRUE(definition->addState("Idle", 2.f));
  makeMistakes(*definition);
  const size_t total = world.log().memory().total();
  makeMistakes(*byCalls.anim);
  const std::vector<std::string> expected = world.log().memory().textsSince(total);
  ASSERT_EQ(expected.size(), 6u);

  const Striker a = addStriker(world, "a");
  const Striker b = addStriker(world, "b");
  for (const Striker& s : {a, b}) {
    const size_t from = world.log().memory().total();
    s.anim->setDefinition(definition);
    EXPECT_EQ(s.anim->layerCount(), 1);
    EXPECT_EQ(s.anim->currentState(), "Idle");
    EXPECT_TRUE(s.anim->hasParameter("walk"));
    EXPECT_FALSE(s.anim->getBool("walk"));  // still a bool: no error line
    std::vector<std::string> lines = world.log().memory().textsSince(from);
    const std::string of = "of " + s.object->path();
    for (std::string& line : lines) {
      if (const size_t at = line.find(of); at != std::string::npos) line.replace(at, of.size(), "of byCalls");
    }
    EXPECT_EQ(lines, expected);
  }
  // Set up after sharing, a controller reports its own mistake, once, and not the definition's again.
  const size_t from = world.log().memory().total();
  a.anim->addState("Idle", 1.f);
  EXPECT_EQ(world.log().memory().textsSince(from),
            std::vector<std::string>{"AnimationController of a already has a state Idle"});
  // An empty definition is refused and changes nothing.
  b.anim->setDefinition(nullptr);
  EXPECT_EQ(b.anim->currentState(), "Idle");
  EXPECT_EQ(world.log().memory().total(), from + 2);
}

}  // namespace
