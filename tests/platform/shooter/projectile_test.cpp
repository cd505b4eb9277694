/*
 * Flies projectiles through small scenes and compares a journal of strikes with the exact expected
 * order. The cast callback of each shot and the HitLog handlers write to the same journal, so it
 * shows both who was told and when. The fixture tests create projectiles directly, and the last
 * test fires real weapons through a Rig. Distances follow from 60 frames a second: speed 300 moves
 * 5 units a frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "rig.h"

using shooter_test::gun;
using shooter_test::Rig;

namespace {

// The game's hit step as a test sees it: writes "<its object>:<struck object>" for every call.
class HitLog : public engine::Component, public shooter::ProjectileHitHandler {
 public:
  static constexpr std::string_view kType = "HitLog";
  // Not owned, and used without a check, so it must be set before anything can strike this object.
  std::vector<std::string>* journal = nullptr;
  // Makes the handler destroy the struck object in the middle of the hit, while the projectile is
  // still dealing with it.
  bool removeStruck = false;

  void onProjectileHit(shooter::Projectile& p, engine::Collider& c, const engine::RaycastHit&) override {
    // object() is the one that carries this handler and c.object() the one with the collider. They
    // differ when the handler sits on a parent, as in "Zombie:Head".
    journal->push_back(object().name() + ":" + c.object().name() + (p.isRocketLauncher ? " rocket" : ""));
    // The collider reference is dead after this call, so this must stay the last use of it.
    if (removeStruck) world().destroyImmediate(c.object());
  }
};

// Gives each test a new world and an empty journal. Handlers get the journal's address by hand,
// whereas shots made here write to it through their callback.
struct Scene : ::testing::Test {
  engine::World world;
  std::vector<std::string> journal;

  engine::BoxCollider& box(std::string name, glm::vec3 at, glm::vec3 size, bool trigger = false,
                           engine::SceneObject* parent = nullptr) {
    auto& o = world.createObject(std::move(name), parent);
    o.transform().setPosition(at);
    auto& b = o.add<engine::BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return b;
  }
  // A projectile at `from` flying along +z.
  shooter::Projectile& shot(glm::vec3 from, float speed, float maxDistance = 1000.f) {
    auto& o = world.createObject("Bullet");
    o.transform().setPosition(from);
    auto& p = o.add<shooter::Projectile>();
    p.speed = speed;
    p.maxDistance = maxDistance;
    // The callback captures the fixture, and its "cast" entry comes before the entries of the
    // handlers for the same strike.
    p.onCastCollider = [this](shooter::Projectile&, engine::Collider& c, const engine::RaycastHit&) {
      journal.push_back("cast " + c.object().name());
    };
    return p;
  }
  // Counts what is still in the world; zero is how the tests see that a projectile has removed
  // itself.
  size_t liveProjectiles() { return world.findObjectsOfType<shooter::Projectile>().size(); }
};

using Projectiles = Scene;

TEST_F(Projectiles, AThinColliderBetweenTwoFramesIsStillStruck) {
  // The wall is 0.01 deep around z = 8, so neither 6 nor 11 lies inside it. Only a check of the
  // whole path between the two positions can find it.
  auto& wall = box("Wall", {0, 0, 8}, {4, 4, 0.01f});
  wall.object().add<HitLog>().journal = &journal;
  shot({0, 0, 1}, 300.f);  // 5 units a frame: at 6, then at 11
  world.stepFrames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"cast Wall", "Wall:Wall"}));
  EXPECT_EQ(liveProjectiles(), 0u);  // a solid collider stops it
}

TEST_F(Projectiles, EachColliderIsStruckOnceTriggersArePassedAndTheFirstSolidStops) {
  auto& zone = box("Zone", {0, 0, 20}, {10, 10, 10}, /*trigger=*/true);
  zone.object().add<HitLog>().journal = &journal;
  auto& wall = box("Wall", {0, 0, 40}, {4, 4, 1});
  wall.object().add<HitLog>().journal = &journal;
  auto& far = box("Far", {0, 0, 60}, {4, 4, 1});
  far.object().add<HitLog>().journal = &journal;
  shot({0, 0, 0}, 120.f);  // 2 units a frame: several frames inside the trigger
  // The zone spans z = 15 to 25, about five frames of flight, yet gives one strike. Sixty frames
  // would cover 120 units, enough to reach Far at 60, so its absence shows that the wall ended the
  // flight.
  world.stepFrames(60);
  EXPECT_EQ(journal, (std::vector<std::string>{"cast Zone", "Zone:Zone", "cast Wall", "Wall:Wall"}));
}

TEST_F(Projectiles, ATriggerMetAgainOnLaterFramesIsStillStruckOnlyOnce) {
  auto& ghost = box("Ghost", {0, 0, 3}, {2, 2, 0.5f}, /*trigger=*/true);
  ghost.object().add<HitLog>().journal = &journal;
  auto& p = shot({0, 0, 0}, 300.f);
  // Five frames each cross the trigger at a new place. The projectile has to remember the collider
  // itself, because the position differs every time.
  for (int frame = 0; frame < 5; ++frame) {
    // Keep it just ahead, inside the next frame's path.
    ghost.object().transform().setPosition(p.object().transform().position() + glm::vec3(0, 0, 2));
    world.step();
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"cast Ghost", "Ghost:Ghost"}));
  EXPECT_EQ(p.strikeCount(), 1u);
}

TEST_F(Projectiles, HandlersOnTheStruckHierarchyHearOfItNearestFirst) {
  auto& zombie = world.createObject("Zombie");
  zombie.add<HitLog>().journal = &journal;
  // Body carries no handler and is skipped, and the search goes on up to Zombie. Both entries name
  // Head, the object whose collider was struck.
  auto& body = world.createObject("Body", &zombie);
  auto& head = box("Head", {0, 0, 10}, {1, 1, 1}, false, &body);
  head.object().setTag("head");
  head.object().add<HitLog>().journal = &journal;
  shot({0, 0, 0}, 300.f);
  world.stepFrames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"cast Head", "Head:Head", "Zombie:Head"}));
}

TEST_F(Projectiles, AHandlerThatRemovesWhatWasStruckLeavesTheProjectileSound) {
  auto& zombie = world.createObject("Zombie");
  auto& log = zombie.add<HitLog>();
  log.journal = &journal;
  // The handler on the parent destroys Part during the strike, so the projectile must finish the
  // hit without its collider.
  log.removeStruck = true;
  box("Part", {0, 0, 10}, {1, 1, 1}, false, &zombie);
  auto& target = zombie.add<shooter::PlayerCharacter>();
  target.changeHealth(100.f);
  shot({0, 0, 0}, 300.f);
  world.stepFrames(4);
  EXPECT_EQ(journal, (std::vector<std::string>{"cast Part", "Zombie:Part"}));
  EXPECT_FLOAT_EQ(target.currentHealth(), 100.f);  // the struck collider went before the damage
  EXPECT_EQ(liveProjectiles(), 0u);
}

TEST_F(Projectiles, OwnDamageReachesTheStruckCharacterAfterTheHandlers) {
  auto& other = world.createObject("Other");
  auto& character = other.add<shooter::PlayerCharacter>();
  character.changeHealth(100.f);
  // The collider is on a child and the character on its parent, so the damage has to find its way
  // up the hierarchy: 100 - 25 = 75.
  box("Capsule", {0, 0, 10}, {1, 2, 1}, false, &other);
  auto& p = shot({0, 0, 0}, 300.f);
  p.damage = 25.f;
  world.stepFrames(3);
  EXPECT_FLOAT_EQ(character.currentHealth(), 75.f);
}

TEST_F(Projectiles, AProjectileVanishesAfterItsDistanceAndStandsStillWhilePaused) {
  box("Beyond", {0, 0, 30}, {4, 4, 1}).object().add<HitLog>().journal = &journal;
  auto& p = shot({0, 0, 0}, 300.f, 20.f);
  world.step();
  // At scale 0 thirty frames add no distance, so the projectile stays at the 5 units of its first
  // step.
  world.time().setScale(0.f);
  world.stepFrames(30);
  EXPECT_FLOAT_EQ(p.travelled(), 5.f);
  world.time().setScale(1.f);
  // Three more moving frames bring it from 5 to its limit of 20. Ten frames would reach 55, beyond
  // the box at 30, so the empty journal shows that the limit ended the flight.
  world.stepFrames(10);
  EXPECT_EQ(liveProjectiles(), 0u);
  EXPECT_TRUE(journal.empty());
}

TEST(WeaponShots, LeaveFromTheViewIgnoreTheShooterAndCarryTheRocketFlag) {
  auto rocket = gun("vRPG7", 2);
  rocket.isRocketLauncher = true;
  for (bool isRocket : {false, true}) {
    Rig rig({isRocket ? rocket : gun("Pistol", 12)});
    std::vector<std::string> journal;
    // The shooter's own body around the camera must not stop his shots.
    rig.player.root->add<engine::CapsuleCollider>().height = 4.f;
    auto& target = rig.world.createObject("Target");
    // At the height of the view and straight ahead, so a shot from an unturned camera meets it.
    target.transform().setPosition({0.f, 1.6f, 30.f});
    target.add<engine::SphereCollider>();
    target.add<HitLog>().journal = &journal;
    rig.start();
    rig.player.input->shoot();
    rig.world.stepFrames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{isRocket ? "Target:Target rocket" : "Target:Target"}));
  }
}

}  // namespace
