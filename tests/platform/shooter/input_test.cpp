/*
 * Drives touch input through real engine worlds and checks what the weapons and camera make of it.
 * Most tests build a Rig, call start() so that a weapon is equipped, feed a control or set a flag,
 * then advance frames before they look. Controls are latched per frame, so a tap has no effect
 * until the next step. The recording hooks show which decisions were asked for and in what order.
 */
#include <gtest/gtest.h>

#include "rig.h"

using shooter_test::gun;
using shooter_test::Rig;

namespace {

shooter::TouchControls& controls(Rig& rig) {
  return rig.world.service<shooter::TouchControls>();
}

// A tap is a press and a release with no frame between them. The press is still kept for the next
// step, or a quick touch between two frames would be lost, while isDown already reads false.
TEST(TouchControls, APressCountsInTheNextFrameOnlyEvenWhenReleasedBeforeIt) {
  engine::World world;
  auto& c = world.service<shooter::TouchControls>();
  c.tap("LB");
  EXPECT_FALSE(c.wasPressed("LB"));
  world.step();
  EXPECT_TRUE(c.wasPressed("LB"));
  EXPECT_FALSE(c.isDown("LB"));
  world.step();
  EXPECT_FALSE(c.wasPressed("LB"));
  c.press("Fire");
  world.step();
  world.step();
  EXPECT_TRUE(c.isDown("Fire"));
  EXPECT_FALSE(c.wasPressed("Fire"));  // held, not pressed again
}

TEST(ShooterInput, TheFireControlShootsOncePerPressUnlessTheWeaponIsAutomatic) {
  // At 10 shots a second, one held second gives ten shots when automatic. Otherwise the single
  // press gives one, however long it is held.
  for (bool automatic : {false, true}) {
    auto setup = gun("Gun", 100, 10.f);
    setup.automatic = automatic;
    Rig rig({setup});
    rig.start();
    controls(rig).press("Fire");
    rig.world.runFor(1.0);
    EXPECT_EQ(rig.shots(rig.held(), 100), automatic ? 10 : 1) << "automatic " << automatic;
  }
}

TEST(ShooterInput, TheReloadControlAsksTheHooksFirst) {
  auto setup = gun("Gun", 12);
  setup.loaded = 3;
  // Keeps the automatic reload out of the event lists, which are compared in full.
  setup.autoReload = false;
  Rig rig({setup});
  rig.start();
  // The refusal ends the request at the control: neither allowReload nor afterReloadRequest is
  // recorded.
  rig.hooks->allowControl = false;
  controls(rig).tap("LB");
  rig.world.step();
  EXPECT_EQ(rig.hooks->events, (std::vector<std::string>{"reloadControl"}));
  EXPECT_FALSE(rig.held().isReloading());

  rig.hooks->events.clear();
  rig.hooks->allowControl = true;
  controls(rig).tap("LB");
  rig.world.step();
  EXPECT_EQ(rig.hooks->events,
            (std::vector<std::string>{"reloadControl", "allowReload", "afterReloadRequest"}));
  EXPECT_TRUE(rig.held().isReloading());
}

TEST(ShooterInput, ControlsEndWithTheInputDeviceManagerButTheShotRuleStays) {
  Rig rig({gun("Gun", 100, 0.f), gun("Other", 5)});
  rig.start();
  rig.world.destroy(rig.player.devices->object());
  rig.world.step();
  controls(rig).tap("Fire");
  controls(rig).tap("NextWeapon");
  // With fire rate 0 nothing delays a shot, so a full clip means the tap never became one.
  rig.world.stepFrames(2);
  EXPECT_EQ(rig.held().loaded, 100);
  EXPECT_EQ(rig.player.manager->currentWeaponName(), "Gun");
  // A shot asked for by code still passes the primary-shot hook, which decides.
  rig.hooks->allowShots = false;
  rig.player.input->shoot();
  // The request is handled in this frame. The count of one also shows that the earlier tap did not
  // reach the hook.
  rig.world.step();
  EXPECT_EQ(rig.held().loaded, 100);
  EXPECT_EQ(rig.hooks->count("allowShot"), 1u);
}

TEST(InputDeviceManager, TellsListenersWhenTheDeviceChanges) {
  engine::World world;
  auto& devices = world.createObject("InputDeviceManager").add<shooter::InputDeviceManager>();
  int changes = 0;
  devices.onDeviceChanged.add([&] { ++changes; });
  devices.report(shooter::InputDevice::Touch);
  devices.report(shooter::InputDevice::MouseKeyboard);
  devices.report(shooter::InputDevice::MouseKeyboard);
  // Touch is the starting device, so the first report changes nothing, and neither does the
  // repeated last one.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(devices.isTouch());
}

TEST(CameraLook, TurnsAtTheBaseSpeedPlusTheHooksAddition) {
  Rig rig({gun("Gun", 5)});
  rig.hooks->lookAddition = {1.f, 0.5f};
  rig.start();
  auto& look = *rig.player.look;
  look.baseSpeedX = 2.f;
  look.baseSpeedY = 1.5f;
  controls(rig).addLook({10.f, 4.f});
  rig.world.step();
  // Each axis is the drag times base speed plus addition: 10 * (2 + 1) = 30 and 4 * (1.5 + 0.5) =
  // 8.
  EXPECT_FLOAT_EQ(look.yaw(), 30.f);
  EXPECT_FLOAT_EQ(look.pitch(), 8.f);
  // The body turns, the camera tilts; the view follows both.
  const glm::vec3 forward = rig.player.camera->transform().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 30.f, 1e-3);
  EXPECT_NEAR(glm::degrees(std::asin(forward.y)), 8.f, 1e-3);
}

TEST(CameraLook, LookAtPointsTheViewAndShotsFollowIt) {
  Rig rig({gun("Gun", 5)});
  rig.start();
  const glm::vec3 target{10.f, 1.6f, 10.f};
  rig.player.look->lookAt(target);
  const shooter::Aim aim = rig.player.manager->aim();
  const glm::vec3 expected = glm::normalize(target - aim.origin);
  // The dot product of two unit vectors reaches 1 only when they point the same way.
  EXPECT_NEAR(glm::dot(aim.direction, expected), 1.f, 1e-4);
}

TEST(ShooterManager, AimingNarrowsTheView) {
  Rig rig({gun("Gun", 5)});
  rig.start();
  auto& look = *rig.player.look;
  rig.world.runFor(0.5);
  EXPECT_NEAR(look.fieldOfView(), look.normalFov, 0.01);
  rig.player.manager->alwaysAim = true;
  // Only the settled value is checked, so the view gets a full second to reach it.
  rig.world.runFor(1.0);
  EXPECT_NEAR(look.fieldOfView(), look.aimFov, 0.01);
}

}  // namespace
