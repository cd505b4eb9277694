/*
 * Supplies the shared setup of the shooter tests: a world with a built player, a gun description
 * with short timings, and a hooks component that records and answers. A test adjusts the GunSpec
 * first, constructs the Rig, sets the hook answers, calls start() to equip a weapon, and then acts
 * and steps the world. The recorded events and the ammunition counts are what it checks
 * afterwards.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/shooter.h"

namespace shooter_test {

// The game's side of the weapon system as a test sees it: records every hook moment and answers with
// the decisions the test sets.
class RecordingHooks : public engine::Component, public shooter::WeaponHooks {
 public:
  static constexpr std::string_view kType = "RecordingHooks";

  // Holds the calls in the order they came and grows until a test clears it. Lists are usually
  // compared whole, so a second phase within a test clears it first.
  std::vector<std::string> events;
  bool allowShots = true;
  bool allowAuto = true;
  bool allowReloads = true;
  bool allowControl = true;
  std::optional<int> refillCap;  // like a stored total smaller than the need
  // Empty means that the hook names no start slot.
  std::optional<int> start;
  glm::vec2 lookAddition{0.f};

  bool allowPrimaryShot(shooter::ShooterManager&, shooter::Weapon&) override {
    // The call is recorded before the answer is given, so a refused request shows up as well.
    events.push_back("allowShot");
    return allowShots;
  }
  void afterPrimaryShot(shooter::ShooterManager&, shooter::Weapon&) override {
    events.push_back("afterShot");
  }
  void onShot(shooter::ShooterManager&, shooter::Weapon&, bool hasAmmo) override {
    events.push_back(fmt::format("hasAmmo {}", hasAmmo));
  }
  bool allowAutoReload(shooter::Weapon&) override {
    events.push_back("autoReload");
    return allowAuto;
  }
  bool allowReload(shooter::ShooterManager&, shooter::Weapon&) override {
    events.push_back("allowReload");
    return allowReloads;
  }
  void afterReloadRequest(shooter::ShooterManager&) override { events.push_back("afterReloadRequest"); }
  std::optional<int> refillAmount(shooter::Weapon&, int need) override {
    events.push_back(fmt::format("need {}", need));
    // Answers only when the cap is below the need: cap 5 with need 10 gives 5, cap 10 with need 10
    // gives no answer. A cap of 0 is a real answer that loads nothing.
    if (refillCap && *refillCap < need) return *refillCap;
    return std::nullopt;
  }
  void afterRefill(shooter::Weapon& w) override { events.push_back(fmt::format("refilled {}", w.loaded)); }
  void onReloadFinished(shooter::Weapon&) override { events.push_back("reloadFinished"); }
  bool onReloadControl(shooter::ShooterInput&) override {
    events.push_back("reloadControl");
    return allowControl;
  }
  void afterWeaponSwitch(shooter::ShooterManager& m) override {
    events.push_back("switched to " + m.currentWeaponName());
  }
  std::optional<int> startSlot(shooter::EquipArea&) override { return start; }
  glm::vec2 lookSpeedAddition(shooter::CameraLook&) override { return lookAddition; }

  size_t count(std::string_view event) const {
    // Compares whole strings, so "hasAmmo" alone would not match "hasAmmo true".
    return static_cast<size_t>(std::count(events.begin(), events.end(), event));
  }
};

// A fire rate of 0 sets no limit beyond one shot a frame. The loaded count is left at its default,
// which starts the gun with a full clip.
inline shooter::GunSpec gun(std::string name, int clip, float fireRate = 0.f) {
  shooter::GunSpec g;
  g.name = std::move(name);
  g.clipSize = clip;
  g.fireRate = fireRate;
  g.reloadTime = 0.5f;
  return g;
}

// A world with a player built the way a scene builds him, optionally with the game's hooks installed.
struct Rig {
  // The position in ammo is the ammunition kind, so by default kind 0 has 100 in reserve.
  explicit Rig(std::vector<shooter::GunSpec> guns, std::vector<int> ammo = {100, 0, 0, 5},
               bool withHooks = true) {
    // Without hooks the pointer stays null, and such a test must not touch rig.hooks.
    if (withHooks) hooks = &world.createObject("Game").add<RecordingHooks>();
    shooter::PlayerSpec setup;
    setup.guns = std::move(guns);
    setup.ammo = std::move(ammo);
    player = shooter::buildPlayer(world, setup);
  }
  // The first frame equips the start slot.
  void start() { world.step(); }

  // Dereferences the current weapon, so call start() first.
  shooter::Weapon& held() { return *player.manager->currentWeapon(); }
  int reserve(int kind = 0) { return player.ammo->count(kind); }
  // Infers shots from the drop in loaded rounds. A reload in between would spoil the count, so
  // callers use clips too large to run empty.
  int shots(const shooter::Weapon& w, int loadedBefore) { return loadedBefore - w.loaded; }

  // Owns the objects that hooks and player point to. It is declared first, so it is built before
  // them and destroyed after them.
  engine::World world;
  RecordingHooks* hooks = nullptr;
  shooter::PlayerRig player;
};

}  // namespace shooter_test
