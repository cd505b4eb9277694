#include <fmt/format.h>

#include "ads/pelion_vantor_ads.h"
#include "level/level_controller.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "zombies/npc_zombie_ai.h"

// The level controller's supplies and heals: the offer panels, the four purchases of the level's offer
// table (one purchase step), the health packs, the paid heal and the zombies' hunt after a heal.

namespace keys = profile::keys;

namespace {

constexpr float kFullHealth = 100.f;
constexpr double kRetargetDelay = 3.0;

}  // namespace

void LevelController::purchase(Offer LevelOffers::*row, const std::function<void(const Offer&)>& give) {
  if (!offers) {
    log().errorf("{}: no offer table, nothing is sold", typeName());
  } else if (profile::Profile(prefs(), log()).getInt(keys::TotalCoins, 0) <= ((*offers).*row).price) {
    show(noCashPanel, true);
  } else {
    sell((*offers).*row, give);
  }
  buttonClick();
}

void LevelController::sell(const Offer& offer, const std::function<void(const Offer&)>& give) {
  profile::Profile(prefs(), log()).add(keys::TotalCoins, -offer.price, 0);
  give(offer);
  ShowCoins();
  if (!offer.closes.empty()) {
    // The data reader has checked that the name is one of this controller's panels.
    const engine::FieldInfo* panel = typeInfo().field(offer.closes);
    if (engine::SceneObject* object = panel ? panel->object(*this, 0) : nullptr) object->setActive(false);
  }
  if (!offer.notice.empty()) showPopup(offer.notice);
}

void LevelController::addAmmo(profile::keys::IntKey key, int storeEntry, int amount) {
  profile::Profile(prefs(), log()).add(key, amount);
  if (shooter::AmmoStore* store = ammoManager.get()) {
    if (shooter::AmmoCounter* counter = store->counter(storeEntry)) counter->add(amount);
  }
}

void LevelController::showWithClick(const engine::Ref<engine::SceneObject>& panel, bool shown) {
  show(panel, shown);
  buttonClick();
}

void LevelController::GetBullets() {
  showWithClick(bulletPackPanel, true);
}

void LevelController::CancelBulletPanel() {
  showWithClick(bulletPackPanel, false);
}

void LevelController::PurchasedBullets() {
  purchase(&LevelOffers::bulletPack, [this](const Offer& offer) {
    addAmmo(keys::TotalBullets, kBulletEntry, offer.gives);
    ShowTotalBullets();
  });
}

void LevelController::GetRockets() {
  showWithClick(rocketPackPanel, true);
}

void LevelController::CancelRocketPanel() {
  showWithClick(rocketPackPanel, false);
}

void LevelController::PurchasedRockets() {
  purchase(&LevelOffers::rocketPack, [this](const Offer& offer) {
    addAmmo(keys::TotalRockets, kRocketEntry, offer.gives);
    ShowTotalRockets();
  });
}

void LevelController::GetHealth() {
  profile::Profile profile(prefs(), log());
  const int packs = profile.getInt(keys::HealthPack, 0);
  shooter::PlayerCharacter* player = thirdPersonController.get();
  if (packs >= 1 && player && player->currentHealth() < kFullHealth) {
    profile.add(keys::HealthPack, -1, 0);
    player->changeHealth(kFullHealth);
    callLater("Active_AI_AfterHeal", kRetargetDelay);
    HealthPacks();
  } else if (packs <= 0) {
    show(healthPackpanel, true);
  } else {
    show(healthFull, true);
  }
  buttonClick();
}

void LevelController::PurchaseHealth() {
  purchase(&LevelOffers::healthPack, [this](const Offer& offer) {
    profile::Profile(prefs(), log()).add(keys::HealthPack, offer.gives, 0);
    HealthPacks();
  });
}

void LevelController::CancelHealthPackPanel() {
  showWithClick(healthPackpanel, false);
}

void LevelController::HealOnCoins() {
  // The player's health is not looked at: a paid heal is sold also at full health.
  purchase(&LevelOffers::paidHeal, [this](const Offer& offer) {
    callLater("HealPlayerAfterWait", offer.after);
    show(waitPanel, true);
  });
}

void LevelController::HealPlayerAfterWait() {
  show(waitPanel, false);
  shooter::PlayerCharacter* player = thirdPersonController.get();
  if (player && offers) player->changeHealth(static_cast<float>(offers->paidHeal.gives));
  callLater("Active_AI_AfterHeal", kRetargetDelay);
}

void LevelController::Active_AI_AfterHeal() {
  zombies.clear();
  for (NPC_Zombie_AI* zombie : world().findObjectsOfType<NPC_Zombie_AI>()) zombies.emplace_back(zombie);
  log().info(fmt::format("zombies {}", zombies.size()));
  nPC_Zombie_AIs = zombies;
  for (const engine::Ref<NPC_Zombie_AI>& ref : nPC_Zombie_AIs) {
    if (NPC_Zombie_AI* zombie = ref.get()) {
      zombie->hasTarget = true;
      zombie->ResetTarget();
    }
  }
  // Two heals within the delay re-target once.
  cancelCalls("Active_AI_AfterHeal");
}

void LevelController::WatchAVideo(int index) {
  // Only a video that is shown can pay: a refused request (offline, nothing loaded) leaves nothing
  // pending for a later video to pay as well.
  PelionVantorAds* ads = sharedAds("a rewarded video");
  if (ads && ads->CallVantor_Pelion_RewardeVideo()) prefs().setInt(keys::AdsCallID, index);
}

void LevelController::ShowRewardeAdded(std::string description) {
  show(bulletPackPanel, false);
  showPopup(description);
}

void LevelController::showPopup(const std::string& description) {
  setText(rewardDescription, description);
  show(rewardPopup, true);
}
