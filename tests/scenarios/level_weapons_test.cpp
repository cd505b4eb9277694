#include <cmath>

#include "level/camera_shake.h"
#include "level/level_scenario.h"
#include "platform/engine/physics/collider.h"
#include "platform/packages/attention_tween.h"

namespace {

using level_testing::LevelScenario;

class LevelWeaponsTest : public LevelScenario {
 protected:
  // Whether the offer button pulses, and its scale.
  bool pulses(std::string_view button) {
    return world->find(button)->get<packages::AttentionTween>()->enabled();
  }
  glm::vec3 scaleOf(std::string_view button) { return world->find(button)->transform().localScale(); }
  shooter::Weapon& weapon(std::string_view name) {
    for (auto* w : world->findObjectsOfType<shooter::Weapon>()) {
      if (w->object().name() == name) return *w;
    }
    ADD_FAILURE() << "no active weapon " << name;
    return held();
  }
};

TEST_F(LevelWeaponsTest, ShotsReloadsAndSwitchesKeepTheLabelsAndTheStoredTotalsInStep) {
  run("set int gun1 1");  // the Uzi is owned as well
  loadCity();
  run("wait 1.1");
  ASSERT_EQ(held().object().name(), "vPistol");
  EXPECT_EQ(run("text Canvas/AmmoCount"), "12");
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "200");
  EXPECT_EQ(run("active Canvas/GetBulletsButton"), "1");
  EXPECT_EQ(run("active Canvas/GetRocketsButton"), "0");

  // A manual shot changes only the loaded count.
  run("fire");
  run("step 1");
  EXPECT_EQ(run("text Canvas/AmmoCount"), "11");
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "200");
  EXPECT_EQ(number("get int TotalBullets"), 200);

  // The reload control refills the clip from the store; the reserve and the profile follow when it ends.
  size_t mark = logMark();
  run("tap Canvas/ReloadButton");
  run("step 1");
  EXPECT_EQ(logCount("reload", mark), 1u);
  EXPECT_TRUE(held().isReloading());
  run("wait 1.3");
  EXPECT_FALSE(held().isReloading());
  EXPECT_EQ(logCount("Need Ammo 1", mark), 1u);
  EXPECT_EQ(held().loaded, 12);
  EXPECT_EQ(store(0), 199);
  EXPECT_EQ(run("text Canvas/AmmoCount"), "12");
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "199");
  EXPECT_EQ(number("get int TotalBullets"), 199);

  // Switching finds the new weapon and shows its clip.
  run("tap Canvas/NextWeaponButton");
  run("step 1");
  EXPECT_EQ(held().object().name(), "vUzi");
  EXPECT_EQ(run("field GamePlayController.shooterWeapon"), "Player/Camera/vUzi");
  EXPECT_EQ(run("text Canvas/AmmoCount"), "30");
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "199");

  // One loaded unit left after a shot asks for a reload at once.
  held().loaded = 2;
  run("fire");
  run("step 1");
  EXPECT_EQ(held().loaded, 1);
  EXPECT_TRUE(held().isReloading());
  run("wait 1.6");
  EXPECT_EQ(held().loaded, 30);
  EXPECT_EQ(store(0), 170);
  EXPECT_EQ(number("get int TotalBullets"), 170);
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "170");

  // An empty clip reloads by itself from the next frame on.
  held().loaded = 0;
  run("step 2");
  EXPECT_TRUE(held().isReloading());
}

TEST_F(LevelWeaponsTest, TheBulletOfferPulsesBelowFifteenAndStandsStillAtItsOwnSizeFromThere) {
  run("set int TotalBullets 14");
  loadCity();
  run("wait 1.1");
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "14");
  EXPECT_TRUE(pulses("Canvas/GetBulletsButton"));
  run("wait 0.2");
  EXPECT_NE(scaleOf("Canvas/GetBulletsButton"), glm::vec3(1.f));

  one<shooter::AmmoStore>().counter(0)->add(1);
  run("call GamePlayController WeaponReLoad");
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "15");
  EXPECT_EQ(number("get int TotalBullets"), 15);
  EXPECT_FALSE(pulses("Canvas/GetBulletsButton"));
  EXPECT_EQ(scaleOf("Canvas/GetBulletsButton"), glm::vec3(1.f));
}

TEST_F(LevelWeaponsTest, TheRocketLauncherShowsNoReserveBelowAClipAndStoresWhatIsLeft) {
  struct Case {
    int stored;
    const char* shown;
    bool pulses;
  };
  // The launcher's clip holds 2 rockets.
  const Case cases[] = {{0, "0", true}, {1, "0", false}, {4, "4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    restart();
    run("set int gun5 1");
    run("set int CurrentGun 5");
    run("set int TotalRockets " + std::to_string(c.stored));
    loadCity();
    run("wait 1.1");
    ASSERT_EQ(held().object().name(), "vRPG7");
    EXPECT_EQ(run("text Canvas/TotalAmmo"), c.shown);
    EXPECT_EQ(run("active Canvas/GetRocketsButton"), "1");
    EXPECT_EQ(run("active Canvas/GetBulletsButton"), "0");
    EXPECT_EQ(pulses("Canvas/GetRocketsButton"), c.pulses);
    EXPECT_EQ(number("get int TotalRockets -1"), c.stored);
    // A rocket leaving the launcher shakes the camera.
    run("fire");
    run("step 2");
    EXPECT_EQ(held().loaded, 1);
    EXPECT_EQ(one<CameraShake>().CamerShakeAnimator->currentState(), "Shake");
  }
}

TEST_F(LevelWeaponsTest, RocketsFiredStaySpentInTheNextLevelAndTheLauncherReloadsOnItsOwnTotal) {
  // "TotalBullets" was never stored: the launcher's reloads depend on the rockets alone.
  run("set int gun5 1");
  run("set int CurrentGun 5");
  run("set int TotalRockets 3");
  loadCity();
  run("wait 1.1");
  ASSERT_EQ(held().object().name(), "vRPG7");
  ASSERT_EQ(held().loaded, 2);
  // Each shot leaving one rocket or none asks for a reload, which loads from the reserve of 3.
  run("fire");
  run("wait 3.5");
  EXPECT_EQ(held().loaded, 2);
  EXPECT_EQ(store(LevelController::kRocketEntry), 2);
  EXPECT_EQ(number("get int TotalRockets -1"), 2);
  run("fire");
  run("wait 3.5");
  EXPECT_EQ(held().loaded, 2);
  EXPECT_EQ(store(LevelController::kRocketEntry), 1);
  // One rocket left in reserve shows as none, but it is what the profile keeps.
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "0");
  EXPECT_EQ(number("get int TotalRockets -1"), 1);
  EXPECT_EQ(number("get int TotalBullets -1"), -1);

  run("call GamePlayController ReplayGame");
  run("wait 1.1");
  EXPECT_EQ(store(LevelController::kRocketEntry), 1);
}

// A target straight ahead, high enough to clear every wall of the level.
class AutoFireTest : public LevelWeaponsTest {
 protected:
  void SetUp() override {
    run("set int AutoFire 1");
    loadCity();
    run("move 9 9");
    run("wait 1.1");
    eye = one<shooter::CameraLook>().object().transform().position();
  }
  glm::vec3 along(float distance) const { return eye + direction * distance; }
  // A head-sized sphere whose near surface is `distance` from the eye.
  engine::SceneObject& addTarget(std::string name, std::string tag, float distance) {
    engine::SceneObject& target = world->createObject(std::move(name));
    target.setTag(std::move(tag));
    target.transform().setPosition(along(distance + kRadius));
    target.add<engine::SphereCollider>().radius = kRadius;
    return target;
  }
  bool isEnemy() { return run("field GamePlayController.isEnemy") == "1"; }

  static constexpr float kRadius = 0.25f;
  const glm::vec3 direction = glm::normalize(glm::vec3(0.3f, 0.8f, 0.5f));
  glm::vec3 eye{0.f};
};

TEST_F(AutoFireTest, AHeadInRangeFiresEveryFrameAndBeyondItDoesNot) {
  for (float distance : {999.f, 1001.f}) {
    SCOPED_TRACE(distance);
    restart();
    SetUp();
    ASSERT_EQ(run("field GamePlayController.isAutoFire"), "1");
    addTarget("Head", "head", distance);
    run("aim Head");
    const size_t mark = logMark();
    run("step 30");
    if (distance < 1000.f) {
      EXPECT_TRUE(isEnemy());
      EXPECT_EQ(logCount("Enemy Detected.....", mark), 30u);
      // Every frame asks for a shot; the pistol lets three a second leave.
      EXPECT_LT(held().loaded, 12);
      EXPECT_GE(held().loaded, 9);
      EXPECT_EQ(number("get int TotalBullets"), store(0));

      // Auto-fire off asks for no more shots from that frame on (a shot already asked for may still
      // leave) and casts no more rays.
      run("tap Canvas/AutoFireButton");
      const int loaded = held().loaded - (one<shooter::ShooterInput>().hasPendingShot() ? 1 : 0);
      const size_t offMark = logMark();
      run("step 30");
      EXPECT_EQ(held().loaded, loaded);
      EXPECT_EQ(logCount("Enemy Detected.....", offMark), 0u);
    } else {
      EXPECT_FALSE(isEnemy());
      EXPECT_EQ(logCount("Enemy Detected.....", mark), 0u);
      EXPECT_EQ(held().loaded, 12);
    }
  }
}

TEST_F(AutoFireTest, OnlyTheFirstColliderOnTheRayCountsAndTagsCompareExactly) {
  struct Case {
    const char* tag;
    bool wall;
    bool enemy;
  };
  const Case cases[] = {{"bodyparts", false, true}, {"head", true, false}, {"Head", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    run("call GamePlayController AutoFire");
    run("call GamePlayController AutoFire");  // off and on again: the next pass decides afresh
    engine::SceneObject& target = addTarget("Target", c.tag, 20.f);
    engine::SceneObject* wall = nullptr;
    if (c.wall) {
      wall = &world->createObject("Wall");
      wall->transform().setPosition(along(10.f));
      wall->add<engine::BoxCollider>().size = glm::vec3(2.f);
    }
    run("aim Target");
    run("step 1");
    EXPECT_EQ(isEnemy(), c.enemy);
    world->destroy(target);
    if (wall) world->destroy(*wall);
    run("step 1");
  }
}

}  // namespace

namespace {

TEST_F(AutoFireTest, OnceTheLevelIsCompleteNoShotOfThePlayerLeaves) {
  addTarget("Head", "head", 20.f);
  run("aim Head");
  run("step 1");
  ASSERT_TRUE(isEnemy());
  one<GamePlayController>().isGameComplete = true;
  const int loaded = held().loaded;
  run("fire");
  run("step 30");
  EXPECT_EQ(held().loaded, loaded);
  EXPECT_FALSE(one<shooter::ShooterInput>().hasPendingShot());
}

}  // namespace
