/*
 * Steps small hand-built scenes frame by frame and checks level components by what they leave
 * behind: active flags, log lines, animation triggers and stored preferences. SceneTest owns the
 * world; a test hands load() a function that creates the objects, keeps engine::Ref handles to
 * them, and then moves time with runTo(), runFor() or single steps. Log checks take the line count
 * as a mark before the action and read what came after it. Where a controller depends on
 * preferences, the test stores them and loads scene 0 again.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level/bullet_script.h"
#include "level/camera_shake.h"
#include "level/hide_obj.h"
#include "level/level_controller.h"
#include "level/level_handler.h"
#include "level/my_bullet.h"
#include "platform/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/packages/projectile_effects.h"

namespace {

// A world running one scene that the test builds.
class SceneTest : public ::testing::Test {
 protected:
  void load(std::function<void(engine::World&)> build) {
    world.scenes().add(0, "Test", std::move(build));
    world.loadNow(0);
  }
  // Runs until the scaled clock reads `t`.
  void runTo(double t) {
    while (world.time().time() < t - 1e-9) world.step();
  }
  std::vector<std::string> logSince(size_t from) { return world.log().memory().textsSince(from); }

  engine::World world;
};

TEST_F(SceneTest, ANoticeHidesItselfItsTimeAfterEachShowingAndAPauseHoldsIt) {
  engine::Ref<engine::SceneObject> notice;
  load([&](engine::World& w) {
    auto& o = w.createObject("Notice");
    // Inactive from the start, so the 2 seconds count from the showing at 10.0 and not from the
    // load: still up at 11.95, gone at 12.05.
    o.setActive(false);
    o.add<HideObj>().time = 2.f;
    notice = o;
  });
  runTo(10.0);
  notice->setActive(true);
  runTo(11.95);
  EXPECT_TRUE(notice->activeSelf());
  runTo(12.05);
  EXPECT_FALSE(notice->activeSelf());

  runTo(13.0);
  notice->setActive(true);
  world.time().setScale(0.f);
  // Five seconds pass with the scaled clock standing at 13.0. The notice must outlast them and go
  // at 15.0, once the scale is back at 1.
  world.runFor(5.0);
  EXPECT_TRUE(notice->activeSelf());
  world.time().setScale(1.f);
  runTo(14.95);
  EXPECT_TRUE(notice->activeSelf());
  runTo(15.05);
  EXPECT_FALSE(notice->activeSelf());
  // A call left pending here could cut a later showing short.
  EXPECT_FALSE(notice->get<HideObj>()->hasPendingCall("hideObjects"));
}

TEST_F(SceneTest, AProjectileLivesItsExpiryTimeInScaledTime) {
  load([](engine::World&) {});
  runTo(1.0);
  // Created at 1.0 with 3 seconds to live, so it is due at 4.0 in scaled time. The ten paused
  // seconds in between must not count, and the Ref turns false once the object is destroyed.
  engine::Ref<engine::SceneObject> shot = world.instantiate(
      engine::Template{"Bullet", [](engine::SceneObject& o) { o.add<BulletScript>().expiryTime = 3.f; }}, {});
  world.time().setScale(0.f);
  world.runFor(10.0);
  ASSERT_TRUE(shot);
  world.time().setScale(1.f);
  runTo(3.95);
  EXPECT_TRUE(shot);
  runTo(4.1);
  EXPECT_FALSE(shot);
}

TEST_F(SceneTest, ABulletsTriggerLogsWhatItTouchesAndCallsHitZonesEnemies) {
  engine::Ref<engine::SceneObject> bullet;
  load([&](engine::World& w) {
    // The targets stand ten units apart and five in front of the bullet's starting place, so it
    // meets one at a time and neither before it is moved. The tag is what decides whether "enemy"
    // follows the name in the log.
    for (auto [name, tag, x] :
         {std::tuple{"Zombie", "bodyparts", 0.f}, std::tuple{"Crate", "Untagged", 10.f}}) {
      auto& target = w.createObject(name);
      target.setTag(tag);
      target.transform().setPosition({x, 0.f, 5.f});
      target.add<engine::BoxCollider>();
    }
    auto& b = w.createObject("Bullet");
    b.add<engine::SphereCollider>().isTrigger = true;
    b.add<MyBullet>();
    bullet = b;
  });
  world.step();
  // Marked after the first step, so whatever the start of the scene logs stays out of the
  // comparison.
  size_t from = world.log().memory().total();
  bullet->transform().setPosition({0.f, 0.f, 5.f});
  world.step();
  EXPECT_THAT(logSince(from), ::testing::ElementsAre("Zombie", "enemy"));
  from = world.log().memory().total();
  bullet->transform().setPosition({10.f, 0.f, 5.f});
  world.step();
  EXPECT_THAT(logSince(from), ::testing::ElementsAre("Crate"));
}

TEST_F(SceneTest, AProjectileEffectWithCameraShakeSetsTheShakeTrigger) {
  engine::Ref<engine::AnimationController> rig;
  engine::Ref<packages::ProjectileEffect> effect;
  load([&](engine::World& w) {
    auto& camera = w.createObject("Camera");
    auto& anim = camera.add<engine::AnimationController>();
    anim.addTrigger("CameraShakeTrigger");
    camera.add<CameraShake>().CamerShakeAnimator = anim;
    rig = anim;
    auto& e = w.createObject("Muzzle").add<packages::ProjectileEffect>();
    e.cameraShake = true;
    effect = e;
  });
  world.step();
  // One step has let the components start, and starting alone must not shake the camera. The
  // effect holds no reference to the shake from this scene; the two find each other at run time.
  EXPECT_FALSE(rig->isTriggerSet("CameraShakeTrigger"));
  effect->fire();
  // Checked with no step in between: the trigger is set within fire() itself.
  EXPECT_TRUE(rig->isTriggerSet("CameraShakeTrigger"));
}

TEST_F(SceneTest, ALevelHandlerCreatesAZombieAtEverySpawnMarkerThatHasATemplate) {
  load([](engine::World& w) {
    auto& level = w.createObject("Level");
    auto& handler = level.add<LevelHandler>();
    // Two zombies appear below although this is 1: the field does not limit how many are created.
    // Three markers against two templates leave marker 2 without one, which is logged and not
    // fatal.
    handler.noOffZombies = 1;
    const engine::Template zombie{"Zombie", [](engine::SceneObject& o) { o.setTag("Enemy"); }};
    handler.levelZombies = {zombie, zombie};
    for (int i = 0; i < 3; ++i) {
      auto& marker = level.createChild("Spawn_" + std::to_string(i));
      marker.transform().setPosition({2.f * static_cast<float>(i), 0.f, 7.f});
      handler.levelZombiesPos.emplace_back(marker);
    }
  });
  world.step();
  const auto created = world.findAllWithTag("Enemy");
  ASSERT_EQ(created.size(), 2u);
  // Marker 1 stands at x = 2 * 1, so template and marker are paired by index.
  EXPECT_EQ(created[1]->transform().position(), glm::vec3(2.f, 0.f, 7.f));
  EXPECT_TRUE(world.log().memory().contains("Level: no zombie template for spawn marker 2"));
}

// The two controllers differ in which of the level's lists they switch on, and when.
TEST_F(SceneTest, OnlyTheCitySwitchesOnItsSceneryAndRoadAndItDoesSoAtCreation) {
  for (bool city : {true, false}) {
    SCOPED_TRACE(city ? "city" : "desert");
    std::vector<engine::Ref<engine::SceneObject>> scenery, road, levels;
    load([&](engine::World& w) {
      auto& object = w.createObject("GameController");
      LevelController& controller = city ? static_cast<LevelController&>(object.add<GamePlayController>())
                                         : object.add<GamePlay_Desert>();
      // Two inactive parts go into each list, so any part found active later was switched on by
      // the controller.
      for (auto* list : {&controller.levelsChapter1, &controller.roadNaveMesh, &controller.gameLevels}) {
        for (int i = 0; i < 2; ++i) {
          auto& o = w.createObject("Part");
          o.setActive(false);
          list->emplace_back(o);
        }
      }
      // The odd count marks the handler of level 1: finding 7 in "totalZombies" shows that the
      // selected level's handler was used.
      controller.gameLevels[1]->add<LevelHandler>().noOffZombies = 7;
      scenery = controller.levelsChapter1;
      road = controller.roadNaveMesh;
      levels = controller.gameLevels;
    });
    world.prefs().setInt(city ? "CurrentLevel" : "CurrentLevelD", 1);
    world.prefs().setInt("mode", city ? 1 : 2);
    // Builds the scene again now that the level and mode are stored; the build function also
    // refills the three lists with the new objects.
    world.loadNow(0);
    // No frame has run yet, so these three checks see what happens at creation. The desert
    // switches its level on during the first step, and its scenery and road stay off even then.
    EXPECT_EQ(scenery[1]->activeSelf(), city);
    EXPECT_EQ(road[1]->activeSelf(), city);
    EXPECT_EQ(levels[1]->activeSelf(), city);
    world.step();
    EXPECT_EQ(scenery[1]->activeSelf(), city);
    EXPECT_EQ(road[1]->activeSelf(), city);
    EXPECT_TRUE(levels[1]->activeSelf());
    EXPECT_FALSE(levels[0]->activeSelf());
    EXPECT_EQ(world.prefs().getInt("totalZombies", 0), 7);
    const LevelController* controller =
        city ? static_cast<LevelController*>(world.findObjectOfType<GamePlayController>())
             : world.findObjectOfType<GamePlay_Desert>();
    EXPECT_EQ(controller->levelHandler.get(), levels[1]->get<LevelHandler>());
  }
}

// A controller that no offer table reached sells nothing and says so; the button still clicks.
TEST_F(SceneTest, WithoutAnOfferTableNothingIsSold) {
  load([](engine::World& w) { w.createObject("GameController").add<GamePlayController>(); });
  world.prefs().setInt("TotalCoins", 5000);
  world.loadNow(0);
  world.step();
  auto* controller = world.findObjectOfType<GamePlayController>();
  ASSERT_NE(controller, nullptr);
  for (const char* op : {"PurchasedBullets", "PurchasedRockets", "PurchaseHealth", "HealOnCoins"}) {
    SCOPED_TRACE(op);
    const size_t from = world.log().memory().total();
    // Calls the operation by name through the type information, with an empty argument, so the
    // method needs no direct call here.
    controller->typeInfo().op(op)->invoke(*controller, engine::Arg{});
    EXPECT_EQ(world.prefs().getInt("TotalCoins", 0), 5000);
    // Must stop the test when nothing was logged, because the next check reads element 0.
    ASSERT_FALSE(world.log().memory().linesSince(from).empty());
    EXPECT_EQ(world.log().memory().linesSince(from)[0].text,
              "GamePlayController: no offer table, nothing is sold");
  }
  // The default of -1 tells a key that was not written from one stored as 0.
  EXPECT_EQ(world.prefs().getInt("TotalBullets", -1), -1);
  EXPECT_EQ(world.prefs().getInt("HealthPack", -1), -1);
}

}  // namespace
