#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ads/reward_dispatch_screens.h"
#include "platform/engine.h"
#include "profile/keys.h"

class MainMenuManager;

// The supply shop beside the main menu: three families (bullets, rockets, health packs) of three packs
// each, bought with coins or earned with rewarded videos. Pack 1 of a family is earned by every video;
// packs 2 and 3 need a number of videos, counted across visits in the profile.
class Shop : public engine::Component, public PackVideoScreen {
 public:
  static constexpr std::string_view kType = "Shop";
  static constexpr size_t kPacks = 3;  // per family

  std::vector<engine::Ref<engine::SceneObject>> storeElements;
  engine::Ref<engine::ui::Label> bullets;
  engine::Ref<engine::ui::Label> coins;
  engine::Ref<engine::ui::Label> rockets;
  engine::Ref<engine::ui::Label> healthKits;
  engine::Ref<engine::SceneObject> notenoughCash;
  engine::Ref<engine::SceneObject> waitForPurchase;
  engine::Ref<engine::SceneObject> ConformPurchase;
  engine::Ref<engine::ui::Label> ConformPurchaseText;

  // Per pack of each family (index 0 is pack 1): coin price, size, videos that earn it.
  std::vector<int32_t> bulletsPackCash;
  std::vector<int32_t> bulletsPack_Count;
  std::vector<int32_t> bulletsPack_VideoCount;
  engine::Ref<engine::ui::Label> videoCountBulletsPack1, videoTotalBulletsPack1;
  engine::Ref<engine::ui::Label> videoCountBulletsPack2, videoTotalBulletsPack2;
  engine::Ref<engine::ui::Label> videoCountBulletsPack3, videoTotalBulletsPack3;

  std::vector<int32_t> RocketsPackCash;
  std::vector<int32_t> RocketsPack_Count;
  std::vector<int32_t> RocketsPack_VideoCount;
  engine::Ref<engine::ui::Label> videoCountRocketsPack1, videoTotalRocketsPack1;
  engine::Ref<engine::ui::Label> videoCountRocketsPack2, videoTotalRocketsPack2;
  engine::Ref<engine::ui::Label> videoCountRocketsPack3, videoTotalRocketsPack3;

  std::vector<int32_t> healthsPackCash;
  std::vector<int32_t> healthsPack_Count;
  std::vector<int32_t> healthsPack_VideoCount;
  engine::Ref<engine::ui::Label> videoCountHealthPack1, videoTotalHealthPack1;
  engine::Ref<engine::ui::Label> videoCountHealthPack2, videoTotalHealthPack2;
  engine::Ref<engine::ui::Label> videoCountHealthPack3, videoTotalHealthPack3;

  // The tab buttons: shows tab `index` alone.
  void ShowElement(int index);
  void ShowBullets();
  void ShowRockets();
  void ShowHealthKit();
  void ShowCash();
  void ShowBulletPack_1_Video();
  void ShowBulletPack_2_Video();
  void ShowBulletPack_3_Video();
  void ShowRocketPack_1_Video();
  void ShowRocketPack_2_Video();
  void ShowRocketPack_3_Video();
  void ShowHealthPack_1_Video();
  void ShowHealthPack_2_Video();
  void ShowHealthPack_3_Video();
  // The buy buttons of pack `index` (0 to 2).
  void PurchasedBullets_Cash(int index);
  void PurchasedRockets_Cash(int index);
  void PurchasedHealth_Cash(int index);
  // The video buttons of pack `packid` (0 to 2).
  void SHowRewardedeAd_PurchasedBullets(int packid);
  void SHowRewardedeAd_PurchasedRockets(int packid);
  void SHowRewardedeAd_PurchasedHealth(int packid);
  // The reward dispatch, with the pack the video was asked for.
  void OnPurchasedBullets_VideoComplete(int index) override;
  void OnPurchasedRockets_VideoComplete(int index) override;
  void OnPurchasedHealth_VideoComplete(int index) override;
  // Kept for the scene's wiring; they change nothing.
  void Check_Bullet_Watched_Videos() {}
  void Check_Rocket_Watched_Videos() {}
  void Check_Health_Watched_Videos() {}

  static void describe(engine::Describe<Shop>& d);

 protected:
  void onActivate() override;

 private:
  enum class Kind { Bullets, Rockets, Health };
  struct Family;

  Family family(Kind kind);
  void showTotal(Kind kind);
  void showPack(Kind kind, size_t pack);
  void purchase(Kind kind, int index);
  void requestVideo(Kind kind, int packid);
  void videoComplete(Kind kind, int index);
  // Whether `index` names a pack; an error line naming `use` when it does not.
  bool isPack(const Family& f, int index, std::string_view use);
  // Videos watched towards a pack; a negative count (a damaged profile) reads as none, with an error line.
  int watchedVideos(profile::keys::IntKey counter);
  void confirm(const std::string& text);
  // The main menu's header shows the coin, bullet and health-pack totals.
  void refreshHeader();
};
