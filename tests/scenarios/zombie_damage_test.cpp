#include <string>

#include "level/level_handler.h"
#include "level/level_scenario.h"
#include "platform/engine/physics/collider.h"
#include "platform/packages/mesh_explosion.h"

namespace {

using level_testing::LevelScenario;

// A city level with the player standing a few steps north of one zombie, in the open, with his real gun.
class ZombieDamageTest : public LevelScenario {
 protected:
  // Loads city `level` with `gun` held and takes the first zombie of `kind` as the target.
  void start(int level, const std::string& kind, int gun = 0) {
    if (gun != 0) {
      run("set int gun" + std::to_string(gun) + " 1");
      run("set int CurrentGun " + std::to_string(gun));
    }
    loadCity(level);
    run("move 900 900");
    run("wait 1.1");  // the held weapon is found
    root = "Zombie_" + kind;
    engine::SceneObject* object = world->find(root);
    ASSERT_NE(object, nullptr) << root;
    zombie = object->get<NPC_Zombie_AI>();
    const glm::vec3 at = zombie->transform().position();
    run(fmt::format("move {} {}", engine::formatFloat(at.x), engine::formatFloat(at.z + 4.f)));
  }

  // Aims the player's view at the zone and fires once; runs until the shot has landed.
  void shootAt(const std::string& zone) {
    run("wait 0.35");  // the gun is ready again
    const int loaded = held().loaded;
    run("aim " + root + "/Mesh/" + zone);
    run("fire");
    run("step 1");
    ASSERT_EQ(held().loaded, loaded - 1) << "no shot left the gun";
    run("step 6");
  }

  // The hit step as a projectile runs it on the zombie, for tests that need exact timing.
  void hitStep(NPC_Zombie_AI& target, const std::string& zone, bool rocket = false) {
    engine::SceneObject& shot = world->createObject("TestShot");
    auto& projectile = shot.add<shooter::Projectile>();
    projectile.speed = 0.f;
    projectile.isRocketLauncher = rocket;
    auto* collider = target.object().find("Mesh/" + zone)->get<engine::Collider>();
    engine::RaycastHit hit;
    hit.collider = collider;
    target.onProjectileHit(projectile, *collider, hit);
    world->destroy(shot);
  }

  float fill() const { return zombie->healthSlider->fillAmount(); }
  bool canvasShown() const { return zombie->healthCanvas->activeSelf(); }
  bool dying() const { return zombie->animator->getBool("death"); }
  bool zombieGone() const { return !zombie; }
  int kills() { return number("get int TotalKills -1"); }
  int coins() { return number("get int TotalCoins -1"); }
  int headShots() { return number("get int headShot -1"); }
  std::string killed() { return run("text Canvas/KilledZombies"); }

  std::string root;
  engine::Ref<NPC_Zombie_AI> zombie;
};

TEST_F(ZombieDamageTest, TheBarFallsByAiDamgePerBodyHitAndTheHitAfterItEmptiesKills) {
  struct Case {
    int level;
    const char* kind;
    float aiDamge;
    int hitsToKill;
  };
  // The walker keeps the default; the brute of the third city level takes a quarter of the bar a hit.
  const Case cases[] = {{0, "walker", 5.f, 2}, {2, "brute", 0.25f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    restart();
    start(c.level, c.kind);
    ASSERT_EQ(zombie->aiDamge, c.aiDamge);
    ASSERT_EQ(fill(), 1.f);
    for (int hit = 1; hit < c.hitsToKill; ++hit) {
      SCOPED_TRACE(hit);
      shootAt("Body");
      EXPECT_EQ(fill(), std::max(0.f, 1.f - static_cast<float>(hit) * c.aiDamge));
      EXPECT_TRUE(canvasShown());
      EXPECT_TRUE(zombie->hasTarget);
      EXPECT_EQ(kills(), -1);
    }
    EXPECT_EQ(fill(), 0.f);
    EXPECT_EQ(run("active " + root + "/Mesh/Body/BloodSplash"), "1");

    shootAt("Body");
    EXPECT_FALSE(zombie->hasTarget);
    EXPECT_FALSE(canvasShown());
    EXPECT_TRUE(dying());
    EXPECT_EQ(zombie->animator->layerWeight(2), 1.f);
    EXPECT_TRUE(zombie->agent->isStopped);
    EXPECT_TRUE(zombie->object().get<engine::RigidBody>()->isKinematic);
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(killed(), "1");
    EXPECT_EQ(headShots(), 0);
    EXPECT_EQ(zombie->ZombieAudioSource->lastOneShot(), "zombie_die");
  }
}

TEST_F(ZombieDamageTest, AShotThatLandsTouchesTheBulletsTriggerInTheFrameItStrikes) {
  start(2, "brute");
  for (const std::string zone : {"Body", "Head"}) {
    SCOPED_TRACE(zone);
    run("wait 0.35");  // the gun is ready again
    run("aim " + root + "/Mesh/" + zone);
    const size_t mark = logMark();
    run("fire");
    // Frame by frame until the bullet is gone: it goes in the frame it strikes, and its trigger has
    // heard the hit zone by the end of that frame.
    int frames = 0;
    bool flying = false;
    while (frames < 30 && (!flying || run("count Projectile") != "0")) {
      EXPECT_EQ(logCount(zone, mark), 0u) << "the hit zone was heard before the bullet landed";
      run("step 1");
      flying = flying || run("count Projectile") == "1";
      ++frames;
    }
    ASSERT_TRUE(flying && frames < 30) << "the shot did not land";
    EXPECT_EQ(logCount(zone, mark), 1u);
    EXPECT_EQ(logCount("enemy", mark), 1u);
  }
}

TEST_F(ZombieDamageTest, AHeadHitKillsAtOnceAndPaysTwoHundredASecondLater) {
  start(0, "walker");
  // The frame the bullet lands is the frame the kill is counted.
  run("aim " + root + "/Mesh/Head");
  run("fire");
  for (int frame = 0; frame < 10 && kills() != 1; ++frame) run("step 1");
  ASSERT_EQ(kills(), 1);
  EXPECT_TRUE(zombie->hasheadshot);
  EXPECT_TRUE(dying());
  EXPECT_EQ(fill(), 0.f);
  EXPECT_EQ(killed(), "1");
  EXPECT_EQ(headShots(), 1);
  EXPECT_EQ(run("active Canvas/HeadShot"), "1");
  EXPECT_EQ(run("active " + root + "/Mesh/Head/BloodSplash"), "1");

  run("wait 0.95");
  EXPECT_EQ(coins(), -1);
  EXPECT_EQ(zombie->CoinsParticle->path(), root + "/CoinsParticle");
  run("wait 0.1");
  // A fresh profile's balance is taken as 0.
  EXPECT_EQ(coins(), 200);
  EXPECT_EQ(zombie->CoinsParticle->path(), "CoinsParticle");
  EXPECT_EQ(run("active CoinsParticle"), "1");
  EXPECT_EQ(run("active " + root + "/DeathSmoke"), "0");
  run("wait 0.5");
  EXPECT_EQ(run("active DeathSmoke"), "1");

  // The body lies 6.5 s after the killing hit; the effects stay.
  run("wait 4.85");
  EXPECT_FALSE(zombieGone());
  run("wait 0.1");
  EXPECT_TRUE(zombieGone());
  EXPECT_EQ(run("count NPC_Zombie_AI"), "2");
  EXPECT_EQ(run("active CoinsParticle"), "1");
  EXPECT_EQ(run("active DeathSmoke"), "1");
  EXPECT_EQ(kills(), 1);
  EXPECT_EQ(coins(), 200);
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(ZombieDamageTest, AfterAHeadShotDeathEveryFurtherHitCountsAHeadShotAndNothingElse) {
  start(0, "walker");
  shootAt("Head");
  ASSERT_EQ(kills(), 1);
  for (const char* zone : {"Body", "Head", "Body"}) {
    SCOPED_TRACE(zone);
    const int before = headShots();
    shootAt(zone);
    EXPECT_EQ(headShots(), before + 1);
    EXPECT_FALSE(canvasShown());
    EXPECT_EQ(fill(), 0.f);
  }
  run("wait 1");
  EXPECT_EQ(kills(), 1);
  EXPECT_EQ(killed(), "1");
  EXPECT_EQ(coins(), 200);
  EXPECT_EQ(headShots(), 4);
}

TEST_F(ZombieDamageTest, ARocketBlowsTheBodyApartPaysNothingAndRemovesItTwoSecondsLater) {
  start(0, "walker", 5);
  ASSERT_EQ(held().object().name(), "vRPG7");
  run("aim " + root + "/Mesh/Body");
  run("fire");
  for (int frame = 0; frame < 20 && kills() != 1; ++frame) run("step 1");
  ASSERT_EQ(kills(), 1);
  EXPECT_EQ(killed(), "1");
  EXPECT_FALSE(zombie->hasTarget);
  EXPECT_EQ(run("active " + root + "/Mesh"), "0");
  EXPECT_GT(number("count Fragment"), 0);
  EXPECT_EQ(run("active CoinsParticle"), "1");
  // No death animation, no smoke, the bar untouched.
  EXPECT_FALSE(dying());
  EXPECT_EQ(zombie->animator->layerWeight(2), 0.f);
  EXPECT_EQ(fill(), 1.f);
  EXPECT_FALSE(canvasShown());
  EXPECT_EQ(zombie->ZombieAudioSource->lastOneShot(), "zombie_die");

  run("wait 1.9");
  EXPECT_FALSE(zombieGone());
  run("wait 0.1");
  EXPECT_TRUE(zombieGone());
  EXPECT_EQ(run("active CoinsParticle"), "1");
  run("wait 3");
  EXPECT_EQ(coins(), -1);
  EXPECT_EQ(headShots(), 0);
  EXPECT_EQ(kills(), 1);
  EXPECT_EQ(world->find("DeathSmoke"), nullptr);  // it went with the body
}

// "TotalKills" follows deaths, not hits: whatever strikes a dead zombie, and whoever sets its hunting flag
// again, it is counted once.
TEST_F(ZombieDamageTest, EachDeathCountsOneKillAndNoZombieDiesTwice) {
  struct Case {
    const char* name;
    bool firstByRocket;
    bool retargeted;  // the level's re-targeting after a heal runs between the hits
    bool thenRocket;
  };
  const Case cases[] = {
      {"bullets, then a rocket", false, false, true},
      {"rocket, then bullets", true, false, false},
      {"bullets, a heal's re-targeting, then bullets", false, true, false},
      {"rocket, a heal's re-targeting, then a rocket", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    start(0, "walker");
    hitStep(*zombie, "Head", c.firstByRocket);
    ASSERT_EQ(kills(), 1);
    if (c.retargeted) {
      run("call GamePlayController Active_AI_AfterHeal");
      run("step 2");
      EXPECT_FALSE(zombie->hasTarget);
      EXPECT_FALSE(zombie->animator->getBool("walk"));
    }
    hitStep(*zombie, "Body", c.thenRocket);
    hitStep(*zombie, "Body", c.thenRocket);
    run("wait 1.1");
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(killed(), "1");
    EXPECT_EQ(coins(), c.firstByRocket ? -1 : 200);
  }
}

TEST_F(ZombieDamageTest, KillsOfBothKindsAddUp) {
  start(0, "walker");
  auto all = world->findObjectsOfType<NPC_Zombie_AI>();
  ASSERT_EQ(all.size(), 3u);
  hitStep(*all[0], "Head");
  hitStep(*all[1], "Body", true);
  // The runner loses half its bar a hit.
  for (int hit = 0; hit < 3; ++hit) hitStep(*all[2], "Body");
  EXPECT_EQ(kills(), 3);
  EXPECT_EQ(killed(), "3");
  EXPECT_EQ(one<LevelHandler>().noOffZombies, 0);
  run("wait 1.1");
  EXPECT_EQ(coins(), 400);
}

TEST_F(ZombieDamageTest, AHitDuringAFlinchLowersTheBarButDoesNotLengthenTheFlinch) {
  start(0, "walker");
  zombie->aiDamge = 0.25f;
  run("step 2");
  hitStep(*zombie, "Body");
  run("step 1");  // the behaviour's next pass starts the flinch
  EXPECT_EQ(zombie->animator->layerWeight(1), 1.f);
  run("wait 0.3");
  hitStep(*zombie, "Body");
  EXPECT_EQ(fill(), 0.5f);
  run("wait 0.18");
  EXPECT_TRUE(zombie->hashit);
  run("wait 0.05");
  EXPECT_FALSE(zombie->hashit);
  EXPECT_EQ(zombie->animator->layerWeight(1), 0.f);
}

TEST_F(ZombieDamageTest, OnlyItsOwnHitZonesCountAndTagsCompareExactly) {
  start(0, "walker");
  engine::SceneObject& stray = world->createObject("Stray");
  stray.setTag("head");
  auto& strayCollider = stray.add<engine::SphereCollider>();
  engine::SceneObject& shot = world->createObject("TestShot");
  auto& projectile = shot.add<shooter::Projectile>();
  projectile.speed = 0.f;
  engine::RaycastHit hit;

  // A head-tagged collider of another hierarchy: not this zombie's.
  zombie->onProjectileHit(projectile, strayCollider, hit);
  // Its own zone under a tag that is not a hit zone's.
  zombie->object().find("Mesh/Head")->setTag("Head");
  hitStep(*zombie, "Head");
  hitStep(*zombie, "Head", true);
  EXPECT_FALSE(zombie->hashit);
  EXPECT_FALSE(zombie->hasheadshot);
  EXPECT_FALSE(canvasShown());
  EXPECT_EQ(fill(), 1.f);
  EXPECT_TRUE(zombie->hasTarget);
  EXPECT_EQ(run("active " + root + "/Mesh/Head/BloodSplash"), "0");
}

TEST_F(ZombieDamageTest, BrokenZombieAssetsAreReportedAndTheHitStillCounts) {
  start(0, "walker");
  const std::string path = zombie->object().path();
  // A zone without its hit effect: the bar still falls.
  world->destroyImmediate(*zombie->object().find("Mesh/Body/BloodSplash"));
  hitStep(*zombie, "Body");
  EXPECT_EQ(fill(), 0.f);
  EXPECT_EQ(logCount(path + "/Mesh/Body: a hit zone with no hit effect to show"), 1u);

  // Without its bar a zombie has nothing left to lose: the next hit kills.
  auto all = world->findObjectsOfType<NPC_Zombie_AI>();
  NPC_Zombie_AI& other = *all[1];
  world->destroyImmediate(*other.healthCanvas);
  hitStep(other, "Body");
  EXPECT_FALSE(other.hasTarget);
  EXPECT_EQ(kills(), 1);
  EXPECT_EQ(logCount(other.object().path() + ": no health bar to take the hit"), 1u);

  // A coin effect with parts of its own takes them along when it leaves the body.
  other.CoinsParticle->add<engine::AudioSource>();
  other.CoinsParticle->createChild("Sparkle");
  run("wait 1.05");
  EXPECT_EQ(other.CoinsParticle->path(), "CoinsParticle");
  EXPECT_NE(other.CoinsParticle->get<engine::AudioSource>(), nullptr);
  EXPECT_NE(world->find("CoinsParticle/Sparkle"), nullptr);
  EXPECT_EQ(coins(), 200);
}

TEST_F(LevelScenario, ADesertDeathReportsToTheDesertController) {
  loadDesert(0);
  run("step 3");
  NPC_Zombie_AI& zombie = one<NPC_Zombie_AI>();
  zombie.hashit = true;
  zombie.hasheadshot = true;
  zombie.ShowHealth();
  EXPECT_EQ(run("text Canvas/KilledZombies"), "1");
  EXPECT_EQ(number("get int headShot"), 1);
  EXPECT_EQ(number("get int TotalKills"), 1);
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(LevelScenario, ADeathWithNoControllerOfTheMapIsLoggedAndStillCounted) {
  run("load 2");  // no "mode": the zombies look for the desert controller in the city scene
  run("step 3");
  NPC_Zombie_AI& zombie = one<NPC_Zombie_AI>();
  const std::string path = zombie.object().path();
  zombie.hasheadshot = true;
  zombie.ShowHealth();
  EXPECT_FALSE(zombie.hasTarget);
  EXPECT_EQ(number("get int TotalKills"), 1);
  EXPECT_EQ(logCount(path + ": no level controller of the map being played to count the kill"), 1u);
  EXPECT_EQ(logCount(path + ": no level controller of the map being played to count the head shot"), 1u);
  EXPECT_EQ(run("text Canvas/KilledZombies"), "0");
}

}  // namespace
