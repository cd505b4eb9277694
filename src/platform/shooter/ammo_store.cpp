#include "platform/shooter/ammo_store.h"

#include <algorithm>

#include "platform/engine/core/log.h"
#include "platform/engine/core/scene_object.h"

namespace shooter {

void AmmoCounter::add(int amount) {
  if (amount < 0) {
    take(-amount);
    return;
  }
  count += amount;
}

int AmmoCounter::take(int amount) {
  const int taken = std::clamp(amount, 0, std::max(count, 0));
  count -= taken;
  return taken;
}

AmmoCounter* AmmoStore::counter(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ammo.size()) {
    log().errorf("AmmoStore on {}: no ammunition entry {} (the store has {})", object().path(), index,
                 ammo.size());
    return nullptr;
  }
  return &ammo[static_cast<size_t>(index)];
}

AmmoCounter* AmmoStore::entry(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ammo.size()) return nullptr;
  return &ammo[static_cast<size_t>(index)];
}

int AmmoStore::count(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= ammo.size()) return 0;
  return ammo[static_cast<size_t>(index)].count;
}

}  // namespace shooter
