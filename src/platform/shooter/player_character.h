#pragma once

#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/ui.h"
#include "platform/shooter/hooks.h"

namespace shooter {

// The player's body: health as a float between 0 and a maximum. Reaching 0 makes the character dead and
// calls the death listeners once; health above 0 again (a heal) brings him back, so a later fall to 0
// notifies again.
class PlayerCharacter final : public engine::Component, public Damageable {
 public:
  static constexpr std::string_view kType = "PlayerCharacter";

  float maxHealth = 100.f;
  // Wired in the scene (an operation by name, e.g. the level's defeat) or in code.
  engine::ui::Listeners onDead;

  float currentHealth() const { return health_; }
  bool isDead() const { return dead_; }
  // Sets the health to `value`, kept between 0 and the maximum.
  void changeHealth(float value);
  // Takes `amount` from the health, kept between 0 and the maximum.
  void reduceHealth(float amount);
  void applyDamage(float amount) override { reduceHealth(amount); }

  static void describe(engine::Describe<PlayerCharacter>& d);

 private:
  void setHealth(float value);

  float health_ = 100.f;
  bool dead_ = false;
};

}  // namespace shooter
