/*
 * Runs one zombie in a small simulated world and checks its turning, pose flags, level reports,
 * flinch, behaviour sequences and death effects. The fixture builds a scene with a floor, an
 * optional player and any extra objects, loads it, and then spawns the zombie from the content
 * template. Tests set the fixture's fields first, call start, advance the world by frames or
 * seconds, and read the zombie's state directly. What the zombie reports to its level goes into
 * string journals owned by the test.
 */
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/level_scenes.h"
#include "platform/engine.h"
#include "platform/engine/navigation/nav_grid.h"
#include "platform/shooter.h"
#include "zombies/npc_zombie_ai.h"
#include "zombies/zombie_events.h"

namespace {

// A level of one map that writes down what its zombies report.
class ReportingLevel : public engine::Component, public ZombieEvents {
 public:
  static constexpr std::string_view kType = "ReportingLevel";
  // The journal is held by reference, so the test's vector must outlive the level object, and the
  // test can empty it between cases.
  ReportingLevel(bool city, std::vector<std::string>& journal) : city_(city), journal_(journal) {}
  bool runsCityMap() const override { return city_; }
  void onZombieKilled(NPC_Zombie_AI&) override { journal_.push_back("kill"); }
  void onZombieHeadShot(NPC_Zombie_AI&) override { journal_.push_back("head shot"); }
  void onZombieBlow(NPC_Zombie_AI&) override { journal_.push_back("blow"); }

 private:
  bool city_;
  std::vector<std::string>& journal_;
};

// One zombie facing +Z at the origin of an open floor, and the player `playerAt`.
class ZombieTest : public ::testing::Test {
 protected:
  // Scale, turnSpeed and sceneExtras are read during this call, so set them beforehand. Some tests
  // call it once per case on the same world; each call loads the scene again and points zombie at
  // the new instance.
  void start(glm::vec3 playerAt, bool withPlayer = true) {
    world.scenes().add(0, "Test", [this, playerAt, withPlayer](engine::World& w) {
      w.createObject("Ground").add<engine::NavGrid>().reset(40, 40, 1.f, {-20.f, 0.f, -20.f});
      if (withPlayer) {
        auto& player = w.createObject("Player");
        player.setTag("Player");
        player.transform().setPosition(playerAt);
        player.add<shooter::PlayerCharacter>();
      }
      // Extras are created while the scene loads, so they already exist when the zombie is
      // instantiated below.
      if (sceneExtras) sceneExtras(w);
    });
    world.loadNow(0);
    content::ZombieKind kind;
    kind.name = "walker";
    kind.scale = scale;
    zombie = world.instantiate(content::zombieTemplate(kind), {0.5f, 0.f, 0.5f}).get<NPC_Zombie_AI>();
    zombie->turnSpeed = turnSpeed;
    // With the agent's own steering of the rotation off, any change of heading comes from the
    // zombie's turn code, which is what the turning test measures.
    zombie->object().get<engine::NavAgent>()->updateRotation = false;
  }
  // Heading about the vertical axis: 0 for +Z and 90 for +X, because x is passed to atan2 first. A
  // forward of (1, 0, 0) gives atan2(1, 0), which is 90 degrees.
  float headingDegrees() const {
    const glm::vec3 f = zombie->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  bool param(std::string_view name) const { return zombie->animator->getBool(name); }

  std::function<void(engine::World&)> sceneExtras;
  engine::World world;
  engine::Ref<NPC_Zombie_AI> zombie;
  float turnSpeed = 0.f;
  float scale = 1.f;
};

TEST_F(ZombieTest, ItsOwnTurnIsLimitedByTurnSpeedAndNoneWithoutIt) {
  for (float speed : {0.f, 3.f}) {
    SCOPED_TRACE(speed);
    turnSpeed = speed;
    start({10.5f, 0.f, 0.5f});  // straight to the zombie's right
    world.step();
    // One pass of one frame: at most turnSpeed x 1/60 s.
    EXPECT_NEAR(headingDegrees(), glm::degrees(speed / 60.f), 1e-3);
    // At speed 3 one frame turns 3/60 = 0.05 rad, about 2.9 degrees. 120 more frames allow 6 rad,
    // well over the 1.57 needed to face the player, so the heading must settle at 90 and not
    // overshoot. At speed 0 it must stay at 0.
    world.stepFrames(120);
    EXPECT_NEAR(headingDegrees(), speed > 0.f ? 90.f : 0.f, 0.5);
  }
}

// The pose ids of a kind are taken only by a controller that plays the definition they index; another finds
// its own by name, and a definition without one of the poses is reported by each zombie's look-up.
TEST_F(ZombieTest, ItsPoseIdsAreThoseOfTheDefinitionItsControllerPlays) {
  // Parameters are added in the order given, so two definitions with the same names in another
  // order give a name different indices.
  auto bools = [](std::initializer_list<const char*> names) {
    auto definition = std::make_shared<engine::AnimationDefinition>();
    for (const char* name : names) definition->addBool(name);
    return std::shared_ptr<const engine::AnimationDefinition>(std::move(definition));
  };
  const auto reordered = bools({"attack", "hit", "idle", "walk"});
  const auto withoutAttack = bools({"walk", "idle"});
  struct Case {
    const char* what;
    std::shared_ptr<const engine::AnimationDefinition> played;
    bool idsOfPlayed;  // else the kind's, from the template's definition
    std::vector<std::string> errors;
  };
  const std::string missing = "AnimationController of Zombie_walker has no parameter attack (setBool)";
  for (const Case& c : {Case{"the kind's ids, another definition", reordered, false, {}},
                        Case{"ids of the definition played", reordered, true, {}},
                        Case{"ids of a definition without attack", withoutAttack, true, {missing}}}) {
    SCOPED_TRACE(c.what);
    start({0.5f, 0.f, 8.5f});
    // The swap and the optional new ids come before the first step, so the zombie's first frame
    // already runs against the definition under test.
    zombie->object().get<engine::AnimationController>()->setDefinition(c.played);
    if (c.idsOfPlayed) zombie->usePoseIds(NPC_Zombie_AI::poseIdsOf(c.played));
    // Taken after the set-up, so only messages logged during the single step are compared. The
    // missing attack parameter must be reported exactly once in it.
    const size_t before = world.log().memory().total();
    world.step();
    EXPECT_EQ(world.log().memory().textsSince(before), c.errors);
    EXPECT_TRUE(param("walk"));
    EXPECT_FALSE(param("idle"));
  }
}

TEST_F(ZombieTest, ItReportsBlowsKillsAndHeadShotsToTheLevelOfTheMapBeingPlayed) {
  std::vector<std::string> city;
  std::vector<std::string> desert;
  sceneExtras = [&](engine::World& w) {
    w.createObject("Desert").add<ReportingLevel>(false, desert);
    w.createObject("City").add<ReportingLevel>(true, city);
  };
  // Mode 1 must reach the city level and mode 2 the other one. Both levels are present each time,
  // so the empty journal proves the report was not sent to both.
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    city.clear();
    desert.clear();
    world.prefs().setInt("mode", mode);
    start({0.5f, 0.f, 8.5f});
    world.step();
    zombie->PlayerDamge();
    zombie->hasheadshot = true;
    zombie->ShowHealth();  // the head hit kills
    zombie->ShowHealth();  // a later hit on the fallen zombie still counts its head shot, not a kill
    // In order: the blow from PlayerDamge, the kill and head shot from the first ShowHealth, and
    // the lone head shot from the second. Comparing whole vectors also fixes that the kill is
    // reported before its head shot.
    const std::vector<std::string> reports{"blow", "kill", "head shot", "head shot"};
    EXPECT_EQ(city, mode == 1 ? reports : std::vector<std::string>{});
    EXPECT_EQ(desert, mode == 1 ? std::vector<std::string>{} : reports);
  }
}

TEST_F(ZombieTest, ABulletHitMakesItFlinchForHalfASecond) {
  start({0.5f, 0.f, 8.5f});
  world.step();
  ASSERT_TRUE(param("walk"));
  zombie->hashit = true;
  world.step();
  EXPECT_EQ(zombie->animator->layerWeight(1), 1.f);
  // Exactly one of the two flinch poses must be on; the test accepts either.
  EXPECT_NE(param("hit"), param("hit1"));
  EXPECT_FALSE(param("walk"));
  EXPECT_TRUE(zombie->agent->isStopped);
  // Together with the step above this is about 0.47 s, just short of the half second. The next 0.1
  // s carries it past the end.
  world.runFor(0.45);
  EXPECT_TRUE(zombie->hashit);
  world.runFor(0.1);
  EXPECT_FALSE(zombie->hashit);
  EXPECT_EQ(zombie->animator->layerWeight(1), 0.f);
  EXPECT_FALSE(param("hit"));
  EXPECT_FALSE(param("hit1"));
  // Walking is checked one frame after the flinch has ended, to give the behaviour a pass in which
  // to set its pose and release the agent.
  world.step();
  EXPECT_TRUE(param("walk"));
  EXPECT_FALSE(zombie->agent->isStopped);
}

TEST_F(ZombieTest, ResetTargetOnAHuntingZombieRunsASecondBehaviour) {
  start({0.5f, 0.f, 8.5f});
  world.step();
  const size_t running = world.runningSequenceCount();
  zombie->ResetTarget();
  EXPECT_EQ(world.runningSequenceCount(), running + 1);
  // The player's defeat ends both within a frame.
  world.findObjectOfType<shooter::PlayerCharacter>()->changeHealth(0.f);
  world.step();
  world.step();
  // The count was taken with the first behaviour already running. If it was 3, ResetTarget makes
  // it 4, and ending both leaves 2, one below the start.
  EXPECT_EQ(world.runningSequenceCount(), running - 1);
  EXPECT_TRUE(param("idle"));
}

TEST_F(ZombieTest, WithoutAPlayerItStandsInItsDefaultPose) {
  start({}, false);
  world.step();
  EXPECT_FALSE(zombie->hasTarget);
  EXPECT_FALSE(zombie->target);
  world.stepFrames(10);
  // Even idle stays off: the default pose is the state with none of these flags set.
  for (const char* name : {"idle", "walk", "attack"}) EXPECT_FALSE(param(name)) << name;
  EXPECT_EQ(zombie->transform().position(), glm::vec3(0.5f, 0.f, 0.5f));
}

TEST_F(ZombieTest, ItsDeathEffectsKeepTheirPlaceInTheWorldAndOutliveTheBody) {
  // A scale other than 1 and the quarter turn below make the check strict: an effect detached with
  // only its local offset and scale would land elsewhere or at the wrong size.
  scale = 1.3f;
  start({0.5f, 0.f, 80.f});  // out of range: the zombie stands where it rose
  zombie->transform().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
  world.step();
  // World positions are noted while the effects still hang on the living zombie, as the reference
  // for after they are detached.
  const glm::vec3 coinsAt = zombie->CoinsParticle->transform().position();
  const glm::vec3 smokeAt = zombie->deathSmoke->transform().position();
  zombie->hasheadshot = true;
  zombie->ShowHealth();
  ASSERT_FALSE(zombie->hasTarget);

  world.runFor(1.05);
  // The raw pointer is kept because the zombie's own reference can't be reached once the body is
  // gone.
  engine::SceneObject* coins = zombie->CoinsParticle.get();
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->parent(), nullptr);
  EXPECT_TRUE(coins->activeInHierarchy());
  EXPECT_LT(glm::distance(coins->transform().position(), coinsAt), 1e-5f);
  // Without a parent the local scale is the world scale, so it must now carry the zombie's 1.3
  // itself.
  EXPECT_LT(glm::distance(coins->transform().localScale(), glm::vec3(1.3f)), 1e-5f);
  EXPECT_EQ(zombie->object().find("CoinsParticle"), nullptr);
  world.runFor(0.5);
  engine::SceneObject* smoke = zombie->deathSmoke.get();
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->parent(), nullptr);
  EXPECT_LT(glm::distance(smoke->transform().position(), smokeAt), 1e-5f);

  // About 6.6 s after death in total (1.05 + 0.5 + 5.05). By then the body is destroyed and its
  // reference tests false, while looking up the effects by name must still find the same two
  // objects.
  world.runFor(5.05);
  EXPECT_FALSE(zombie);
  EXPECT_EQ(world.find("CoinsParticle"), coins);
  EXPECT_EQ(world.find("DeathSmoke"), smoke);
  EXPECT_TRUE(smoke->activeInHierarchy());
}

}  // namespace
