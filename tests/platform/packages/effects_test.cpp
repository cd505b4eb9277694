/*
 * Steps worlds without a window and checks how visual effects change over time: a pulsing scale, a
 * fading overlay, launched projectiles and flying fragments. Much depends on which clock an effect
 * follows, so some tests stop the scaled time and look at what still moves. The rest checks
 * limits, wiring by name, and that spawned objects vanish when their lifetime is over.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/packages.h"

namespace {

TEST(AttentionTween, PulsesWhileEnabledAndLeavesTheScaleWhenDisabled) {
  engine::World world;
  auto& button = world.createObject("Button");
  auto& tween = button.add<packages::AttentionTween>();
  tween.from = glm::vec3(1.f);
  tween.to = glm::vec3(1.2f);
  tween.duration = 0.5f;
  world.time().setScale(0.f);  // the pulse runs in real time: a paused game still pulses
  // Both start outside the range of the pulse, so the first sample replaces them.
  float lowest = 10.f, highest = 0.f;
  for (int i = 0; i < 60; ++i) {
    world.step();
    lowest = std::min(lowest, button.transform().localScale().x);
    highest = std::max(highest, button.transform().localScale().x);
  }
  EXPECT_NEAR(lowest, 1.f, 0.01f);
  EXPECT_NEAR(highest, 1.2f, 0.01f);

  world.runFor(0.25);  // halfway up
  tween.setEnabled(false);
  const glm::vec3 left = button.transform().localScale();
  // The scale has to be clearly away from 1 here, or the next check would also pass if disabling
  // put it back to the start.
  EXPECT_GT(left.x, 1.05f);
  world.stepFrames(10);
  EXPECT_EQ(button.transform().localScale(), left);
  tween.setEnabled(true);
  EXPECT_EQ(button.transform().localScale(), glm::vec3(1.f));  // starts again from the beginning
}

struct BloodCase {
  float set;
  float expected;
};

class ScreenBloodAmounts : public ::testing::TestWithParam<BloodCase> {};

TEST_P(ScreenBloodAmounts, StayBetweenZeroAndOne) {
  engine::World world;
  auto& blood = world.service<packages::ScreenBlood>();
  blood.setAmount(GetParam().set);
  EXPECT_FLOAT_EQ(blood.amount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ScreenBlood, ScreenBloodAmounts,
                         ::testing::Values(BloodCase{0.5f, 0.5f}, BloodCase{1.5f, 1.f},
                                           BloodCase{-1.f, 0.f}));

TEST(ScreenBlood, FadesInScaledTimeAndTheOverlayShowsIt) {
  engine::World world;
  auto& overlay = world.createObject("Blood");
  auto& image = overlay.add<engine::ui::Image>();
  overlay.add<packages::BloodOverlay>();
  auto& blood = world.service<packages::ScreenBlood>();
  blood.fadePerSecond = 0.5f;
  blood.setAmount(0.5f);
  world.time().setScale(0.f);
  world.runFor(1.0);
  EXPECT_FLOAT_EQ(blood.amount(), 0.5f);
  // The overlay takes the amount over as its alpha even while scaled time stands still.
  EXPECT_FLOAT_EQ(image.color.a, 0.5f);
  world.time().setScale(1.f);
  world.runFor(0.5);
  // Half a second at 0.5 per second takes 0.25 from the 0.5.
  EXPECT_NEAR(blood.amount(), 0.25f, 0.01f);
  // A full second would take 0.5, more than the 0.25 left, so the amount must stop at exactly
  // zero.
  world.runFor(1.0);
  EXPECT_FLOAT_EQ(blood.amount(), 0.f);
  EXPECT_FLOAT_EQ(image.color.a, 0.f);
}

// Counts the shakes asked for. The effect is never handed this object; being in the world is
// enough for it to be found.
class Shake : public engine::Component, public packages::CameraShaker {
 public:
  static constexpr std::string_view kType = "TestShake";
  int shakes = 0;
  void shakeCamera() override { ++shakes; }
};

TEST(ProjectileEffect, FireLaunchesTheEffectAndShakesTheCameraOnlyWhenSetTo) {
  engine::World world;
  auto& shake = world.createObject("Camera").add<Shake>();
  auto& muzzle = world.createObject("Muzzle");
  muzzle.transform().setPosition({0.f, 0.f, 0.f});
  auto& effect = muzzle.add<packages::ProjectileEffect>();
  // The builder adds nothing: the test needs only a bare object it can find by name.
  effect.projectile = engine::Template{"Tracer", [](engine::SceneObject&) {}};
  effect.speed = 60.f;
  effect.lifetime = 0.5f;

  effect.fire();
  EXPECT_EQ(shake.shakes, 0);
  effect.cameraShake = true;
  effect.fire();
  EXPECT_EQ(shake.shakes, 1);

  world.runFor(0.25);
  // Two shots are in flight under this name, but they left the same place at the same time, so it
  // does not matter which one is found.
  const auto* tracer = world.find("Tracer");
  ASSERT_NE(tracer, nullptr);
  // 60 units per second for 0.25 seconds gives 15; the tolerance equals 0.025 seconds of flight.
  EXPECT_NEAR(tracer->transform().position().z, 15.f, 1.5f);
  // Brings the flight to 0.6 seconds, past the lifetime of 0.5.
  world.runFor(0.35);
  EXPECT_EQ(world.find("Tracer"), nullptr);
}

TEST(ProjectileEffect, CanBeWiredToAWeaponsShotByName) {
  engine::World world;
  auto& gun = world.createObject("Gun");
  auto& effect = gun.add<packages::ProjectileEffect>();
  engine::ui::Listeners onFire;
  ASSERT_TRUE(onFire.add(effect, "Fire"));
  onFire.invoke();
  EXPECT_EQ(effect.fired(), 1);
}

TEST(MeshExplosion, ReplacesTheBodyWithFragmentsThatFlyAndVanish) {
  engine::World world;
  auto& body = world.createObject("ZombieMesh");
  body.transform().setPosition({5.f, 1.f, 5.f});
  auto& explosion = world.service<packages::MeshExplosion>();
  explosion.fragmentCount = 8;
  explosion.lifetime = 1.f;

  EXPECT_EQ(explosion.explode(body), 8);
  EXPECT_FALSE(body.activeInHierarchy());
  EXPECT_EQ(explosion.explode(body), 0);  // nothing left to blow apart
  auto fragments = world.findObjectsOfType<packages::Fragment>();
  ASSERT_EQ(fragments.size(), 8u);
  // Kept as references that can be tested, because a plain pointer could not tell whether its
  // fragment still exists after the world has run.
  std::vector<engine::Ref<packages::Fragment>> refs(fragments.begin(), fragments.end());
  world.runFor(0.5);
  for (auto& f : refs) {
    ASSERT_TRUE(f);
    EXPECT_GT(glm::length(f->object().transform().position() - glm::vec3(5.f, 1.f, 5.f)), 1.f);
  }
  // 1.1 seconds in all, past the lifetime of 1.
  world.runFor(0.6);
  EXPECT_TRUE(world.findObjectsOfType<packages::Fragment>().empty());
}

}  // namespace
