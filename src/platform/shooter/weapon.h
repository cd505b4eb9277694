#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/scenes.h"
#include "platform/engine/ui/ui.h"
#include "platform/shooter/hooks.h"

namespace shooter {

struct AmmoCounter;
class AmmoStore;

// Where a shot starts and where it goes.
struct Aim {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
};

// What makes one gun differ from another; a weapon carries it, and the scene's data fills it. The
// limits below are the settings' own, for the driver and for data files alike.
struct WeaponSettings {
  static constexpr engine::Range<int> kClipSizes{1, 1000};
  static constexpr engine::Range<float> kReloadTimes{0.f, 60.f};
  static constexpr engine::Range<float> kFireRates{0.1f, 60.f};
  static constexpr engine::Range<float> kDamages{0.f, 1e6f};
  static constexpr engine::Range<float> kSpeeds{0.1f, 1e5f};
  static constexpr engine::Range<float> kRanges{0.f, 1e6f};

  int clipSize = 12;
  // Index of the ammunition store's counter this weapon draws on.
  int ammoKind = 0;
  // Seconds (scaled time) per refill step.
  float reloadTime = 1.5f;
  bool reloadOneAtATime = false;
  // The reserve never runs out (the clip still does).
  bool unlimitedAmmo = false;
  // Starts a reload by itself once the clip is empty.
  bool autoReload = true;
  // Holding the fire control keeps firing; otherwise one shot per press.
  bool automatic = false;
  // Shots per second at most.
  float fireRate = 4.f;
  // Damage and speed handed to each projectile; its flag for rockets.
  float damage = 10.f;
  float projectileSpeed = 300.f;
  float range = 1000.f;
  bool isRocketLauncher = false;
  // What a shot creates; empty: a plain bullet object.
  engine::Template projectile;
};

// A gun: a clip with a loaded count, a kind of ammunition drawn from the ammunition store, a fire rate,
// and a reload that refills the clip after `reloadTime` seconds, either at once or one unit per step.
// Only an active weapon fires or reloads; switching it away cuts a running reload short.
class Weapon : public engine::Component, public WeaponSettings {
 public:
  static constexpr std::string_view kType = "Weapon";

  int loaded = 12;
  // The store to draw on; empty: the first one among the weapon's parents, else the scene's.
  engine::Ref<AmmoStore> ammoStore;
  // Called after every shot (muzzle effects, sounds), wired by operation name in the scene.
  engine::ui::Listeners onFire;

  bool isReloading() const { return reloading_; }
  // The fire rate allows a shot now.
  bool fireRateReady() const;
  // Loaded, not reloading, active and the fire rate allows it.
  bool readyToFire() const;
  // Fires one shot along `aim`: takes one loaded unit and creates the projectile, which ignores the
  // colliders under `shooterRoot`. False (nothing happens) when the weapon is not ready.
  bool fire(const Aim& aim, engine::SceneObject* shooterRoot);

  // Reserve of this weapon's kind (0 when the store or its entry is missing).
  int reserve() const;
  // The reserve still holds ammunition: unlimited, or its counter above 0.
  bool hasUnloadedAmmo() const;
  // A reload could load something: the clip is not full and there is unloaded ammunition.
  bool canLoad() const;
  // Starts a reload when the weapon is active, not reloading and can load; false otherwise.
  bool startReload();

  static void describe(engine::Describe<Weapon>& d);

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onDeactivate() override;

 private:
  AmmoStore* store() const;
  AmmoCounter* counter() const;
  engine::Sequence reloadSequence();
  // One refill step; answers the units loaded.
  int refill();

  HookLink<WeaponHooks> hooks_;
  bool reloading_ = false;
  engine::SequenceId reloadId_ = 0;
  bool hasFired_ = false;
  int64_t lastShotNs_ = 0;
};

}  // namespace shooter
