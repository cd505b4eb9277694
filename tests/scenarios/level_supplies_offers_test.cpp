/*
 * Plays the first city level and checks how coins, packs and videos supply the player: purchases,
 * heals, the panels that offer them and the table that prices them. The fixture brings the level
 * to a settled state; a test then sets coins or health, taps a button or calls the controller, and
 * compares the profile, the weapon store, the labels and the log. Cases that need a clean level
 * call restart() and then SetUp() by hand. Delayed effects are checked just before and just after
 * they are due, so the waits in a test add up and their order matters.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "content/scenes.h"
#include "level/heal_player.h"
#include "level/level_scenario.h"
#include "menus/sound_manager.h"
#include "platform/ads/ad_networks.h"
#include "platform/engine/ui/ui.h"
#include "platform/frontend/ui_view.h"
#include "profile/keys.h"

namespace {

using level_testing::LevelScenario;

// The first city level, past its start (the stored totals are in the weapon system and written back),
// with the player far from the zombies.
class LevelSuppliesTest : public LevelScenario {
 protected:
  // The stored totals join the weapon store at 0.1 s and "TotalBullets" is written back at 1 s, so
  // 2 s covers both. With a shorter wait, stored("TotalBullets") could still give -1.
  void SetUp() override {
    loadCity(0);
    run("move 900 900");
    run("wait 2");
  }

  // Writes the profile only; the coins label keeps its old text until an accepted purchase
  // refreshes it.
  void setCoins(int coins) { run("set int TotalCoins " + std::to_string(coins)); }
  // Gives -1 for a key with nothing stored, which tells a missing value from a stored 0.
  int stored(std::string_view key) { return number("get int " + std::string(key) + " -1"); }
  bool active(std::string_view path) { return run("active " + std::string(path)) == "1"; }
  float health() { return one<shooter::PlayerCharacter>().currentHealth(); }
  // changeHealth takes the new health, not a difference: after setHealth(30) health() gives 30.
  void setHealth(float value) { one<shooter::PlayerCharacter>().changeHealth(value); }
  // A running count of the click sound's plays, so tests compare it with an earlier reading.
  int clicks() {
    const SoundManager* sound = world->findShared<SoundManager>();
    return static_cast<int>(sound->audioSourceBtnClicks->oneShotCount(sound->btnClick));
  }
  // Log lines of the re-targeting after a heal (the level has 3 zombies).
  size_t retargets() const { return logCount("zombies 3"); }
};

// Holding exactly the price is refused and one coin more is accepted, which leaves 1 coin: 1001 -
// 1000 or 1501 - 1500.
TEST_F(LevelSuppliesTest, APurchaseNeedsMoreCoinsThanItsPrice) {
  struct Case {
    const char* button;
    int coins;
    bool accepted;
  };
  const Case cases[] = {
      {"BulletPackPanel/BuyButton", 1000, false}, {"BulletPackPanel/BuyButton", 1001, true},
      {"RocketPackPanel/BuyButton", 1500, false}, {"RocketPackPanel/BuyButton", 1501, true},
      {"HealthPackPanel/BuyButton", 1000, false}, {"HealthPackPanel/BuyButton", 1001, true},
      {"HealOnCoinsButton", 1000, false},         {"HealOnCoinsButton", 1001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " with " << c.coins);
    restart();
    SetUp();
    setCoins(c.coins);
    const std::string button = std::string("Canvas/") + c.button;
    // Cuts off the button's name: "Canvas/BulletPackPanel/BuyButton" leaves the panel, which has
    // to be opened first, while "Canvas/HealOnCoinsButton" leaves just "Canvas" and needs nothing
    // opened.
    const std::string panel = button.substr(0, button.rfind('/'));
    if (panel != "Canvas") run("activate " + panel + " 1");
    const int bullets = stored("TotalBullets");
    const int rockets = stored("TotalRockets");
    const int clicksBefore = clicks();
    run("tap " + button);
    EXPECT_EQ(active("Canvas/NoCashPanel"), !c.accepted);
    EXPECT_EQ(stored("TotalCoins"), c.accepted ? 1 : c.coins);
    // A refused purchase leaves the label as the level's start showed it (a fresh profile's 0).
    EXPECT_EQ(run("text Canvas/Coins"), c.accepted ? "1" : "0");
    // The click sounds whether the purchase is accepted or refused.
    EXPECT_EQ(clicks(), clicksBefore + 1);
    if (!c.accepted) {
      EXPECT_EQ(stored("TotalBullets"), bullets);
      EXPECT_EQ(stored("TotalRockets"), rockets);
      // Still -1: a refusal must not even create the key on a fresh profile.
      EXPECT_EQ(stored("HealthPack"), -1);
      EXPECT_FALSE(active("Canvas/WaitPanel"));
    }
  }
}

// The answer to a purchase comes over the offer panel it was asked from: its button takes the next click
// there, not the offer underneath.
TEST_F(LevelSuppliesTest, TheAnswerToAPurchaseShowsOverTheOpenOffer) {
  struct Case {
    const char* offer;   // the panel open when the purchase is asked for
    const char* button;  // the purchase
    int coins;
    const char* answer;  // the button that must be on top
  };
  // With 0 coins the answer is the refusal; the row with 5000 can pay for the heal, so the answer
  // is the waiting panel.
  const Case cases[] = {
      {"BulletPackPanel", "BulletPackPanel/BuyButton", 0, "NoCashPanel/CloseButton"},
      {"RocketPackPanel", "RocketPackPanel/BuyButton", 0, "NoCashPanel/CloseButton"},
      {"HealthPackPanel", "HealthPackPanel/BuyButton", 0, "NoCashPanel/CloseButton"},
      {"HealthPackPanel", "HealOnCoinsButton", 0, "NoCashPanel/CloseButton"},
      {"HealthPackPanel", "HealOnCoinsButton", 5000, "WaitPanel/CloseButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " over " << c.offer << " with " << c.coins);
    restart();
    SetUp();
    setCoins(c.coins);
    run(std::string("activate Canvas/") + c.offer + " 1");
    run(std::string("tap Canvas/") + c.button);
    const engine::SceneObject* answer = world->find(std::string("Canvas/") + c.answer);
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->activeInHierarchy());
    const glm::vec4 rect = answer->get<engine::ui::Rect>()->screenRect();
    frontend::UiFrame frame;
    frontend::readUi(*world, frontend::UiPointer{}, frame);
    // The rectangle holds x, y, width and height, so x + z / 2 and y + w / 2 give the button's
    // centre, and hit() tells which target takes a click there.
    const frontend::UiTarget* top = frame.hit({rect.x + rect.z / 2.f, rect.y + rect.w / 2.f});
    const engine::Component* widget = top ? top->widget.get() : nullptr;
    // With no target or no widget at that point the fallback text is compared, which cannot equal
    // a path and so fails readably.
    EXPECT_EQ(widget ? widget->object().path() : "a panel or nothing", answer->path());
  }
}

TEST_F(LevelSuppliesTest, ABulletPackAddsTwoHundredToTheStoredTotalAndTheGun) {
  setCoins(1001);
  ASSERT_EQ(stored("TotalBullets"), 200);
  // Read before the purchase, so the check is on the 200 added and not on what the store held at
  // the time.
  const int reserve = store(LevelController::kBulletEntry);
  run("tap Canvas/GetBulletsButton");
  ASSERT_TRUE(active("Canvas/BulletPackPanel"));
  run("tap Canvas/BulletPackPanel/BuyButton");
  EXPECT_EQ(stored("TotalBullets"), 400);
  EXPECT_EQ(store(LevelController::kBulletEntry), reserve + 200);
  // The label leaves out the rounds already loaded in the held gun.
  EXPECT_EQ(run("text Canvas/TotalAmmo"), std::to_string(reserve + 200 - held().loaded));
  EXPECT_FALSE(active("Canvas/BulletPackPanel"));
  EXPECT_TRUE(active("Canvas/RewardPopup"));
  EXPECT_EQ(run("text Canvas/RewardPopup/Description"), "Bullets Added");
}

TEST_F(LevelSuppliesTest, ARocketPackAddsTenAndLeavesItsPanelOpenUnderThePopup) {
  setCoins(1501);
  const int reserve = store(LevelController::kRocketEntry);
  // Opened directly, since no button on the canvas leads to this offer.
  run("activate Canvas/RocketPackPanel 1");
  run("tap Canvas/RocketPackPanel/BuyButton");
  // A fresh profile's 5 starting rockets and the pack's 10, as the weapon's store holds them.
  EXPECT_EQ(stored("TotalRockets"), 15);
  EXPECT_EQ(store(LevelController::kRocketEntry), reserve + 10);
  EXPECT_EQ(run("text Canvas/TotalAmmo"), std::to_string(reserve + 10 - held().loaded));
  EXPECT_TRUE(active("Canvas/RocketPackPanel"));
  EXPECT_EQ(run("text Canvas/RewardPopup/Description"), "Rockets Added");
  EXPECT_TRUE(active("Canvas/RewardPopup"));
}

TEST_F(LevelSuppliesTest, AHealthPackIsUsedOnlyBelowFullHealth) {
  struct Case {
    const char* name;
    float health;
    int packs;
    float healthAfter;
    int packsAfter;
    // Null means that a heal is expected; otherwise the pack count and the health must stay as
    // they were.
    const char* notice;  // shown instead of a heal
  };
  const Case cases[] = {
      {"99.9 with a pack", 99.9f, 1, 100.f, 0, nullptr},
      {"100 with packs", 100.f, 2, 100.f, 2, "Canvas/HealthFull"},
      {"defeated with a pack", 0.f, 1, 100.f, 0, nullptr},
      {"no pack", 50.f, 0, 50.f, 0, "Canvas/HealthPackPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    SetUp();
    run("set int HealthPack " + std::to_string(c.packs));
    setHealth(c.health);
    const size_t mark = logMark();
    run("tap Canvas/HealthButton");
    EXPECT_EQ(health(), c.healthAfter);
    EXPECT_EQ(stored("HealthPack"), c.packsAfter);
    // After a notice the label is not refreshed: with 2 packs written after the level's start it
    // still shows 0.
    EXPECT_EQ(run("text Canvas/HealthPacks"), std::to_string(c.notice ? 0 : c.packsAfter));
    if (c.notice) {
      EXPECT_TRUE(active(c.notice));
    }
    // The zombies are re-targeted 3 s after a heal and log one line then; 3.1 s is just past that.
    run("wait 3.1");
    EXPECT_EQ(logCount("zombies 3", mark), c.notice ? 0u : 1u);
  }
}

TEST_F(LevelSuppliesTest, AfterAHealTheZombiesThatStoodIdleHuntAgain) {
  run("set int HealthPack 1");
  setHealth(0.f);
  // The zombies drop their target once the player's health is 0; the steps give them frames to do
  // so.
  run("step 2");
  for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) ASSERT_FALSE(z->hasTarget);
  run("call GamePlayController GetHealth");
  run("wait 2.95");
  for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) EXPECT_FALSE(z->hasTarget);
  // 2.95 + 0.1 = 3.05 s, just past the 3 s delay. The controller's lists are filled by then, but
  // the zombies take their target only in the next step.
  run("wait 0.1");
  EXPECT_EQ(one<GamePlayController>().zombies.size(), 3u);
  EXPECT_EQ(one<GamePlayController>().nPC_Zombie_AIs.size(), 3u);
  run("step 1");
  for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) EXPECT_TRUE(z->hasTarget);
}

TEST_F(LevelSuppliesTest, TwoHealsWithinThreeSecondsRetargetOnce) {
  run("set int HealthPack 2");
  setHealth(40.f);
  run("call GamePlayController GetHealth");
  run("wait 1");
  setHealth(40.f);
  run("call GamePlayController GetHealth");
  EXPECT_EQ(stored("HealthPack"), 0);
  run("wait 1.95");
  EXPECT_EQ(retargets(), 0u);
  run("wait 0.1");
  EXPECT_EQ(retargets(), 1u);
  run("wait 5");
  EXPECT_EQ(retargets(), 1u);
}

TEST_F(LevelSuppliesTest, APaidHealComesFiveSecondsLaterAndItsCountdownDoesNotStartAgain) {
  setCoins(5000);
  setHealth(30.f);
  run("tap Canvas/HealOnCoinsButton");
  EXPECT_TRUE(active("Canvas/WaitPanel"));
  // The same object counts down for both heals, so this reference stays good for the second one.
  const HealPlayer& countdown = one<HealPlayer>();
  // The coins are taken at the press, 5 s before the health comes.
  EXPECT_EQ(stored("TotalCoins"), 4000);
  run("wait 1");
  EXPECT_EQ(run("text Canvas/WaitPanel/Timer"), "07");
  run("wait 3.95");
  EXPECT_EQ(health(), 30.f);
  // 1 + 3.95 + 0.1 = 5.05 s since the press, just past the 5 s of the heal.
  run("wait 0.1");
  EXPECT_EQ(health(), 100.f);
  EXPECT_FALSE(active("Canvas/WaitPanel"));
  const float left = countdown.Timer;
  EXPECT_LT(left, 2.f);

  // The second heal's countdown goes on from where the first stopped; closing the panel keeps the heal.
  setHealth(30.f);
  run("tap Canvas/HealOnCoinsButton");
  run("step 1");
  EXPECT_LT(countdown.Timer, left);
  // The label reads 02 although Timer is already below 2, so it does not simply cut off the
  // fraction.
  EXPECT_EQ(run("text Canvas/WaitPanel/Timer"), "02");
  run("tap Canvas/WaitPanel/CloseButton");
  EXPECT_FALSE(active("Canvas/WaitPanel"));
  run("wait 5.1");
  EXPECT_EQ(health(), 100.f);
  EXPECT_EQ(stored("TotalCoins"), 3000);
}

TEST_F(LevelSuppliesTest, APauseHoldsThePaidHealBack) {
  setCoins(2000);
  setHealth(30.f);
  run("call GamePlayController HealOnCoins");
  run("wait 2");
  run("call GamePlayController PasueGame");
  run("wait 10");
  EXPECT_EQ(health(), 30.f);
  run("call GamePlayController ResumeGame");
  // Only unpaused time counts towards the 5 s: 2 + 3.1 = 5.1, while the 10 s spent paused add
  // nothing.
  run("wait 3.1");
  EXPECT_EQ(health(), 100.f);
}

TEST_F(LevelSuppliesTest, EachVideoButtonRequestsARewardedVideoAndStoresItsRewardId) {
  struct Case {
    const char* panel;
    // The stored id tells which offer the video was asked for: 1 health, 2 bullets, 3 rockets.
    int id;
  };
  const Case cases[] = {{"HealthPackPanel", 1}, {"BulletPackPanel", 2}, {"RocketPackPanel", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    restart();
    SetUp();
    auto& networks = world->service<ads::AdNetworks>();
    const size_t shown = networks.simulatedVantor().shows().size();
    const int pelionShows = networks.simulatedPelion().counts().rewardedShows;
    run(std::string("activate Canvas/") + c.panel + " 1");
    run(std::string("tap Canvas/") + c.panel + "/WatchButton");
    EXPECT_EQ(stored("AdsCallID"), c.id);
    // Either network may show the video, so the new shows of both are added up and must make
    // exactly one.
    EXPECT_EQ(networks.simulatedVantor().shows().size() - shown +
                  static_cast<size_t>(networks.simulatedPelion().counts().rewardedShows - pelionShows),
              1u);
    EXPECT_TRUE(active(std::string("Canvas/") + c.panel));
  }
}

TEST_F(LevelSuppliesTest, OfferPanelsOpenAndCloseWithAClick) {
  struct Case {
    const char* open;  // a button on the canvas, or none: the panel opens another way
    const char* panel;
  };
  // The health button leads to the offer here because a fresh profile holds no pack.
  const Case cases[] = {{"GetBulletsButton", "BulletPackPanel"},
                        {nullptr, "RocketPackPanel"},
                        {"HealthButton", "HealthPackPanel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    const std::string panel = std::string("Canvas/") + c.panel;
    const int before = clicks();
    if (c.open) {
      run(std::string("tap Canvas/") + c.open);
    } else {
      run("call GamePlayController GetRockets");
    }
    EXPECT_TRUE(active(panel));
    run("tap " + panel + "/CloseButton");
    EXPECT_FALSE(active(panel));
    // One click for opening and one for closing; the direct call to GetRockets sounds it as well.
    EXPECT_EQ(clicks(), before + 2);
  }
}

// The offers are the game data's table: another table in a copy of the data sells other amounts at other
// prices, closes other panels, shows other notices and captions, and heals otherwise.
TEST_F(LevelSuppliesTest, PricesAmountsPanelsNoticesAndCaptionsComeFromTheOfferTable) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() /
      ("gravefire_offers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // A directory left under the same name would make the copy fail on files that already exist.
  fs::remove_all(dir);
  fs::copy(content::defaultContentDir(), dir, fs::copy_options::recursive);
  // A row without "closes" leaves the panels open and one without "notice" shows no popup; {gives}
  // and {price} in a caption are filled from the same row.
  const std::vector<std::string> rows = {
      R"({"offer": "paid heal", "price": 10, "gives": 60, "after": 2, "caption": "Heal {price}"})",
      R"({"offer": "bullet pack", "price": 300, "gives": 50, "notice": "Ok", "caption": "{gives}/{price}"})",
      R"({"offer": "rocket pack", "price": 400, "gives": 2, "closes": "rocketPackPanel", "caption": "x"})",
      R"({"offer": "health pack", "price": 20, "gives": 3, "closes": "healthPackpanel", "caption": "P"})",
  };
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before restart() reads it.
  std::ofstream(dir / "data" / "offers.json", std::ios::trunc)
      << "[\n"
      << fmt::format("{}", fmt::join(rows, ",\n")) << "\n]\n";
  restart(dir.string());
  SetUp();
  // The level has loaded its data by now; nothing later in the test may need the copied files.
  fs::remove_all(dir);

  EXPECT_EQ(run("text Canvas/BulletPackPanel/Text"), "50/300");
  EXPECT_EQ(run("text Canvas/RocketPackPanel/Text"), "x");
  EXPECT_EQ(run("text Canvas/HealOnCoinsButton/Text"), "Heal 10");

  // Exactly this table's price, so the purchase is still refused.
  setCoins(300);
  run("activate Canvas/BulletPackPanel 1");
  run("tap Canvas/BulletPackPanel/BuyButton");
  EXPECT_TRUE(active("Canvas/NoCashPanel"));
  run("activate Canvas/NoCashPanel 0");
  setCoins(1000);
  const int bullets = stored("TotalBullets");
  run("tap Canvas/BulletPackPanel/BuyButton");
  EXPECT_EQ(stored("TotalCoins"), 700);
  EXPECT_EQ(stored("TotalBullets"), bullets + 50);
  EXPECT_TRUE(active("Canvas/BulletPackPanel"));  // this table's bullet pack closes nothing
  EXPECT_EQ(run("text Canvas/RewardPopup/Description"), "Ok");
  // Switched off by hand, so that the check after the rocket pack proves that purchase shows no
  // popup of its own.
  run("activate Canvas/RewardPopup 0");

  // Falls back to the key's own default instead of -1, because a purchase adds to the starting
  // rockets even when none are stored yet.
  const int rockets = number("get int TotalRockets " + std::to_string(profile::keys::TotalRockets.def));
  run("activate Canvas/RocketPackPanel 1");
  run("tap Canvas/RocketPackPanel/BuyButton");
  EXPECT_EQ(stored("TotalCoins"), 300);
  EXPECT_EQ(stored("TotalRockets"), rockets + 2);
  EXPECT_FALSE(active("Canvas/RocketPackPanel"));
  EXPECT_FALSE(active("Canvas/RewardPopup"));  // and no notice

  run("activate Canvas/HealthPackPanel 1");
  run("tap Canvas/HealthPackPanel/BuyButton");
  EXPECT_EQ(stored("HealthPack"), 3);
  EXPECT_FALSE(active("Canvas/HealthPackPanel"));

  setHealth(30.f);
  run("tap Canvas/HealOnCoinsButton");
  // 1000 - 300 - 400 - 20 - 10 = 270.
  EXPECT_EQ(stored("TotalCoins"), 270);
  run("wait 1.95");
  EXPECT_EQ(health(), 30.f);
  run("wait 0.1");
  // "gives" is the health reached, not an amount added: 30 becomes 60, not 90, and it comes after
  // this table's 2 s.
  EXPECT_EQ(health(), 60.f);
}

}  // namespace
