/*
 * Funnels both health operations through one setter, which clamps the value and detects the change
 * from alive to dead.
 */
#include "platform/shooter/player_character.h"

#include <algorithm>

namespace shooter {

void PlayerCharacter::changeHealth(float value) {
  setHealth(value);
}

void PlayerCharacter::reduceHealth(float amount) {
  setHealth(health_ - amount);
}

void PlayerCharacter::setHealth(float value) {
  // A negative maximum counts as 0, because clamp needs its upper bound not to lie below the lower
  // one.
  health_ = std::clamp(value, 0.f, std::max(maxHealth, 0.f));
  if (health_ > 0.f) {
    dead_ = false;
    return;
  }
  if (dead_) return;
  // Set before the listeners run, so one that reduces health again does not notify a second time.
  dead_ = true;
  onDead.invoke();
}

void PlayerCharacter::describe(engine::Describe<PlayerCharacter>& d) {
  d.op("ChangeHealth", &PlayerCharacter::changeHealth);
  d.op("ReduceHealth", &PlayerCharacter::reduceHealth);
  d.field("currentHealth", &PlayerCharacter::health_, engine::ReadOnly);
  d.field("maxHealth", &PlayerCharacter::maxHealth);
  d.field("isDead", &PlayerCharacter::dead_, engine::ReadOnly);
}

}  // namespace shooter
