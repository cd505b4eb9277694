/*
 * A small scene holds one panel with the countdown, and the tests step the world and read the
 * label, the timer and the panel's active state. The scene must be added before it is loaded,
 * because loading runs the function that fills in heal.
 */
#include <gtest/gtest.h>

#include "level/heal_player.h"
#include "platform/engine.h"

namespace {

// The wait panel's countdown on its own: a panel with a timer label and a fill picture.
class HealPlayerTest : public ::testing::Test {
 protected:
  HealPlayerTest() {
    world.scenes().add(0, "Test", [this](engine::World& w) {
      auto& panel = w.createObject("WaitPanel");
      auto& countdown = panel.add<HealPlayer>();
      countdown.timerTrext = panel.createChild("Timer").add<engine::ui::Label>();
      countdown.filer = panel.createChild("Filler").add<engine::ui::Image>();
      heal = countdown;
    });
    world.loadNow(0);
  }
  void runFor(double seconds) {
    // Real time keeps running at time scale 0, so the loop still ends when the game is held. The
    // tiny margin stops rounding from adding a step.
    const double end = world.time().realtime() + seconds;
    while (world.time().realtime() < end - 1e-9) world.step();
  }
  std::string shown() { return heal->timerTrext->text; }

  engine::World world;
  engine::Ref<HealPlayer> heal;
};

TEST_F(HealPlayerTest, LosesAThirdOfWhatIsLeftEachSecondShownWithTwoDigits) {
  runFor(1.0);
  EXPECT_EQ(shown(), "07");
  runFor(4.0);
  EXPECT_EQ(shown(), "02");
  // Time scale 0 holds it.
  const float left = heal->Timer;
  world.time().setScale(0.f);
  runFor(1.0);
  EXPECT_EQ(heal->Timer, left);
}

TEST_F(HealPlayerTest, HidesItsPanelOnlyWhenTheFillIsEmptied) {
  // Nearly empty is not empty: the panel must stay.
  heal->filer->setFillAmount(0.01f);
  runFor(0.1);
  EXPECT_TRUE(heal->object().activeSelf());
  heal->filer->setFillAmount(0.f);
  world.step();
  EXPECT_FALSE(heal->object().activeSelf());
}

}  // namespace
