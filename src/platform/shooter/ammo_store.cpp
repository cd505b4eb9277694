#include "platform/shooter/ammo_store.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/engine/core/log.h"
#include "platform/engine/core/scene_object.h"

namespace shooter {

void AmmoCounter::add(int amount) {
  if (amount < 0) {
    // -INT_MIN has no int: taking the largest int takes everything there is just the same.
    take(amount == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -amount);
    return;
  }
  // A stored total near the top of the range stops there rather than wrapping to a negative count.
  count =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{count} + amount, std::numeric_limits<int>::max()));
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
