#include <algorithm>

#include <fmt/format.h>

#include "level/level_controller.h"
#include "profile/keys.h"
#include "profile/profile.h"

// The level controller's weapons and ammunition: the owned guns and stored reserves handed to the weapon
// system, the loaded and reserve counts on screen, the reserves written back, and the weapon system's
// moments (WeaponHooks).

namespace keys = profile::keys;

namespace {

// Offer buttons pulse while the reserve is below this.
constexpr int kBulletsLow = 15;

}  // namespace

// --- helpers

shooter::Weapon* LevelController::heldWeapon() const {
  if (shooter::Weapon* w = shooterWeapon.get()) return w;
  shooter::ShooterManager* manager = shooterManager.get();
  return manager ? manager->currentWeapon() : nullptr;
}

bool LevelController::holdsRocketLauncher() const {
  shooter::ShooterManager* manager = shooterManager.get();
  return manager && manager->currentWeaponName().find("vRPG") != std::string::npos;
}

int LevelController::storeCount(int index) const {
  shooter::AmmoStore* store = ammoManager.get();
  return store ? store->count(index) : 0;
}

// --- weapons and ammunition

void LevelController::SetWeapons() {
  for (size_t n = 0; n < playerWeapons.size(); ++n) {
    const int owned = prefs().getInt(keys::gun(static_cast<int>(n)), 0);
    log().info(std::to_string(owned));
    if (shooter::EquipSlot* slot = playerWeapons[n].get()) slot->valid = owned == 1;
  }
  if (shooter::AmmoStore* store = ammoManager.get()) {
    if (shooter::AmmoCounter* bullets = store->counter(kBulletEntry))
      bullets->add(prefs().getInt(keys::TotalBullets, 200));
    if (shooter::AmmoCounter* rockets = store->counter(kRocketEntry))
      rockets->add(prefs().getInt(keys::TotalRockets, 5));
  }
  ShowCoins();
}

void LevelController::FindWeapon() {
  shooterWeapon = world().findObjectOfType<shooter::Weapon>();
  if (const shooter::Weapon* w = shooterWeapon.get()) setText(ammoCountText, std::to_string(w->loaded));
  WeaponReLoad();
}

void LevelController::WeaponReLoad() {
  shooter::ShooterManager* manager = shooterManager.get();
  if (!manager || !manager->currentWeapon()) return;
  if (holdsRocketLauncher()) {
    const int rockets = storeCount(kRocketEntry);
    const shooter::Weapon* held = heldWeapon();
    // Less than a clip in reserve reads as none; the stored total is what is left all the same, so that
    // rockets once fired do not come back in the next level.
    prefs().setInt(keys::TotalRockets, rockets);
    setText(totalAmmoText, rockets < (held ? held->clipSize : 0) ? "0" : std::to_string(rockets));
    show(getBulletsBtn, false);
    show(getRocketsBtn, true);
    showAttention(getRocketsBtn.get(), rockets == 0);
  } else {
    const int bullets = storeCount(kBulletEntry);
    setText(totalAmmoText, bullets > 0 ? std::to_string(bullets) : "0");
    prefs().setInt(keys::TotalBullets, bullets);
    show(getBulletsBtn, true);
    show(getRocketsBtn, false);
    showAttention(getBulletsBtn.get(), bullets < kBulletsLow);
  }
}

int LevelController::TotalAmmo() {
  return storeCount(holdsRocketLauncher() ? kRocketEntry : kBulletEntry);
}

void LevelController::WeaponAmmoCount() {
  const shooter::Weapon* w = shooterWeapon.get();
  if (!w) return;
  if (w->loaded > 0) setText(ammoCountText, std::to_string(w->loaded));
  if (w->loaded <= 1) {
    if (shooter::ShooterManager* manager = shooterManager.get()) manager->reloadWeapon();
  }
}

void LevelController::ShowTotalBullets() {
  const shooter::Weapon* held = heldWeapon();
  setText(totalAmmoText, std::to_string(storeCount(kBulletEntry) - (held ? held->loaded : 0)));
}

void LevelController::ShowTotalRockets() {
  const shooter::Weapon* held = heldWeapon();
  setText(totalAmmoText, std::to_string(storeCount(kRocketEntry) - (held ? held->loaded : 0)));
}

void LevelController::CallOutOffAmmo() {
  if (engine::ui::Label* label = outOfAmmo.get()) label->object().setActive(true);
}

void LevelController::ZoomGun() {
  if (!traits_.zoomFlipsAiming) return;
  if (shooter::ShooterManager* manager = shooterManager.get()) manager->alwaysAim = !manager->alwaysAim;
}

void LevelController::AutoFire() {
  setAutoFire(!isAutoFire);
  buttonClick();
}

void LevelController::onFrame() {
  const shooter::Weapon* w = shooterWeapon.get();
  if (!w) return;
  if (w->loaded == 0) {
    if (shooter::ShooterManager* manager = shooterManager.get()) manager->reloadWeapon();
    return;
  }
  if (isAutoFire && isEnemy) {
    if (shooter::ShooterInput* input = shooterMeleeInput.get()) input->shoot();
    setText(ammoCountText, std::to_string(w->loaded));
    prefs().setInt(holdsRocketLauncher() ? keys::TotalRockets : keys::TotalBullets, TotalAmmo());
    return;
  }
  setText(ammoCountText, std::to_string(w->loaded));
}

// --- the weapon system's moments

bool LevelController::allowPrimaryShot(shooter::ShooterManager&, shooter::Weapon&) {
  return !isGameComplete;
}

void LevelController::afterPrimaryShot(shooter::ShooterManager& manager, shooter::Weapon&) {
  WeaponAmmoCount();
  if (traits_.aimsOnPrimaryShot) {
    manager.alwaysAim = true;
    log().info("DoShots");
  }
}

void LevelController::onShot(shooter::ShooterManager&, shooter::Weapon&, bool hasUnloadedAmmo) {
  log().info(hasUnloadedAmmo ? "hasAmmotrue" : "hasAmmofalse");
}

bool LevelController::allowAutoReload(shooter::Weapon&) {
  log().info("ReloadWeapon");
  return profile::Profile(prefs(), log()).get(keys::TotalBullets) >= 1;
}

bool LevelController::allowReload(shooter::ShooterManager&, shooter::Weapon&) {
  if (profile::Profile(prefs(), log()).get(keys::TotalBullets) < 0) return false;
  log().info("reload");
  return true;
}

void LevelController::afterReloadRequest(shooter::ShooterManager&) {
  FindWeapon();
}

std::optional<int> LevelController::refillAmount(shooter::Weapon& weapon, int need) {
  log().info(fmt::format("Need Ammo {}", need));
  // The stored total of the weapon's own kind caps its refill: the rocket launcher's is the rockets'.
  const profile::Profile profile(prefs(), log());
  const int stored = profile.get(weapon.ammoKind == kRocketEntry ? keys::TotalRockets : keys::TotalBullets);
  if (stored < need) return stored;
  return std::nullopt;
}

void LevelController::afterRefill(shooter::Weapon&) {
  WeaponAmmoCount();
}

void LevelController::onReloadFinished(shooter::Weapon&) {
  WeaponReLoad();
}

bool LevelController::onReloadControl(shooter::ShooterInput&) {
  if (profile::Profile(prefs(), log()).get(keys::TotalBullets) >= 0) return true;
  CallOutOffAmmo();
  return false;
}

void LevelController::afterWeaponSwitch(shooter::ShooterManager&) {
  FindWeapon();
}

std::optional<int> LevelController::startSlot(shooter::EquipArea& area) {
  // A gun number outside the player's slots (a damaged profile) equips gun 0.
  profile::Profile profile(prefs(), log());
  int gun = static_cast<int>(profile.index(keys::CurrentGun, 0, area.slots.size()).value_or(0));
  // The owned guns are handed over after the first frame: until then every slot could be equipped.
  if (!profile.flag(keys::gun(gun))) {
    log().errorf("\"CurrentGun\" names gun {}, which the player does not own; gun 0 is equipped", gun);
    gun = 0;
  }
  log().info(std::to_string(gun));
  return gun;
}

glm::vec2 LevelController::lookSpeedAddition(shooter::CameraLook&) {
  return glm::vec2(lookSensitivity(false));
}

float LevelController::lookSensitivity(bool report) {
  const float stored = profile::Profile(prefs(), log()).get(keys::SentivitySliderValue);
  // Negative or not a number reads as none; past the sliders' top as their top.
  const float checked = stored >= 0.f ? std::min(stored, keys::kMaxSentivity) : 0.f;
  if (report && !(checked == stored)) {
    log().errorf("\"sentivitySliderValue\" {} is outside 0..{}; {} is used", stored, keys::kMaxSentivity,
                 checked);
  }
  return checked;
}
