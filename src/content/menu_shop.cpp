/*
 * Builds the supply shop: a tab for each family of goods, its packs laid out as cards, then the
 * stock labels and notices around them. addShopScreen adds the Shop component first, then
 * describes the families in a table whose entries refer straight to that component's own vectors
 * and labels. addTab walks one entry and does two jobs in a single pass, filling those vectors
 * from the ShopData and building the card that goes with each pack. The pack's index ties the two
 * together: it is the place in the vectors and the argument the card's buttons pass back.
 */
#include "content/menu_shop.h"

#include <fmt/format.h>

#include "content/menu_scenes.h"
#include "content/menu_weapons.h"
#include "content/scenes.h"
#include "menus/shop.h"

namespace content {

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};

using LabelRef = engine::Ref<engine::ui::Label>;

// The arrays and labels of one family on the shop.
struct FamilyParts {
  const char* name;   // of the tab and its objects
  const char* title;  // as the packs' captions name what they hold
  const std::vector<ShopPack>& packs;
  // These three refer into the Shop and are appended to by addTab. Entry i belongs to pack i, so
  // they must start empty for the buttons' index to match.
  std::vector<int32_t>& price;
  std::vector<int32_t>& size;
  std::vector<int32_t>& videos;
  // Pointers to the Shop's label fields, not to labels: the labels do not exist yet when the table
  // is written, and addTab sets the fields as it builds the cards.
  std::array<LabelRef*, ShopData::kPacks> watched;
  std::array<LabelRef*, ShopData::kPacks> needed;
  // The Shop methods behind the two buttons, given as plain strings, so renaming a method means
  // changing its string too.
  const char* buy;
  const char* watch;
};

engine::SceneObject& addTab(engine::SceneObject& panel, Shop& shop, const FamilyParts& f) {
  engine::SceneObject& tab = addUi(panel, std::string(f.name) + "Tab", kCentre, {0.f, 40.f}, {1100.f, 420.f});
  // The second bound keeps i inside the label arrays, which hold kPacks entries, however long the
  // pack list is.
  for (size_t i = 0; i < f.packs.size() && i < ShopData::kPacks; ++i) {
    const ShopPack& pack = f.packs[i];
    f.price.push_back(pack.price);
    f.size.push_back(pack.size);
    f.videos.push_back(pack.videos);
    const int n = static_cast<int>(i);
    // Card x runs -360, 0, 360 for three packs; at 320 wide that leaves 40 between neighbours.
    engine::SceneObject& card = addUi(tab, fmt::format("Pack{}", i + 1), kCentre,
                                      {-360.f + 360.f * static_cast<float>(i), 0.f}, {320.f, 380.f});
    card.add<engine::ui::Image>().picture = "panel";
    addLabel(card, "Caption", fmt::format("{} {}: {} coins", pack.size, f.title, pack.price), kCentre,
             {0.f, -140.f}, {300.f, 40.f});
    addButton(card, "BuyButton", "Buy", kCentre, {0.f, -60.f}).onClick.add(shop, f.buy, n);
    engine::ui::Button& watch = addButton(card, "WatchButton", "Watch a video", kCentre, {0.f, 20.f});
    watch.onClick.add(shop, f.watch, n);
    guardVideoButton(watch);
    addCaption(card, "VideosCaption", "Videos", kCentre, {-90.f, 100.f}, {90.f, 40.f});
    *f.watched[i] = addLabel(card, "VideosWatched", "0", kCentre, {0.f, 100.f}, {70.f, 40.f});
    addCaption(card, "VideosOf", "of", kCentre, {50.f, 100.f}, {30.f, 40.f});
    *f.needed[i] = addLabel(card, "VideosNeeded", "0", kCentre, {100.f, 100.f}, {70.f, 40.f});
  }
  return tab;
}

}  // namespace

Shop& addShopScreen(engine::SceneObject& panel, const ShopData& data) {
  auto& shop = panel.add<Shop>();
  const FamilyParts families[] = {
      {"Bullets",
       "bullets",
       data.bullets,
       shop.bulletsPackCash,
       shop.bulletsPack_Count,
       shop.bulletsPack_VideoCount,
       {&shop.videoCountBulletsPack1, &shop.videoCountBulletsPack2, &shop.videoCountBulletsPack3},
       {&shop.videoTotalBulletsPack1, &shop.videoTotalBulletsPack2, &shop.videoTotalBulletsPack3},
       "PurchasedBullets_Cash",
       "SHowRewardedeAd_PurchasedBullets"},
      {"Rockets",
       "rockets",
       data.rockets,
       shop.RocketsPackCash,
       shop.RocketsPack_Count,
       shop.RocketsPack_VideoCount,
       {&shop.videoCountRocketsPack1, &shop.videoCountRocketsPack2, &shop.videoCountRocketsPack3},
       {&shop.videoTotalRocketsPack1, &shop.videoTotalRocketsPack2, &shop.videoTotalRocketsPack3},
       "PurchasedRockets_Cash",
       "SHowRewardedeAd_PurchasedRockets"},
      {"HealthPacks",
       "health packs",
       data.healthPacks,
       shop.healthsPackCash,
       shop.healthsPack_Count,
       shop.healthsPack_VideoCount,
       {&shop.videoCountHealthPack1, &shop.videoCountHealthPack2, &shop.videoCountHealthPack3},
       {&shop.videoTotalHealthPack1, &shop.videoTotalHealthPack2, &shop.videoTotalHealthPack3},
       "PurchasedHealth_Cash",
       "SHowRewardedeAd_PurchasedHealth"},
  };
  // A family's place in the table is its tab number: Rockets is storeElements[1], and its button
  // passes 1 to ShowElement. Reordering the table moves both together.
  for (size_t i = 0; i < std::size(families); ++i) {
    engine::SceneObject& tab = addTab(panel, shop, families[i]);
    shop.storeElements.emplace_back(tab);
    addButton(panel, std::string(families[i].name) + "TabButton", families[i].title, {0.5f, 0.f},
              {-300.f + 300.f * static_cast<float>(i), 120.f})
        .onClick.add(shop, "ShowElement", static_cast<int>(i));
  }

  // The menu's stocks along the top, the rockets before them.
  addStockLabels(panel, shop.coins, shop.bullets, shop.healthKits);
  addCaption(panel, "RocketsCaption", "Rockets", {1.f, 0.f}, {-805.f, 30.f}, {90.f, 40.f});
  shop.rockets = addLabel(panel, "Rockets", "", {1.f, 0.f}, {-720.f, 30.f}, {80.f, 40.f});

  shop.notenoughCash = addNotice(panel, "NotEnoughCash", "Not enough coins");
  engine::SceneObject& confirm = addNotice(panel, "ConformPurchase", "", {560.f, 240.f});
  shop.ConformPurchase = confirm;
  // Relies on addNotice naming its label child "Text". The notice is made with no words, so the
  // label is kept for setting them later.
  shop.ConformPurchaseText = confirm.find("Text")->get<engine::ui::Label>();

  engine::SceneObject& wait = addUi(panel, "WaitForPurchase", kCentre, {0.f, 0.f}, {480.f, 240.f});
  wait.setActive(false);
  shop.waitForPurchase = wait;
  return shop;
}

}  // namespace content
