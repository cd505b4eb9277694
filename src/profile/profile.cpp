/*
 * Holds the profile calls that do more than pass through to the store, chiefly an add that stops
 * at the int limits and two range checks. The checks log a bad value but leave it stored, so the
 * next read reports it again.
 */
#include "profile/profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "profile/keys.h"

namespace profile {

bool Profile::playingCity() const {
  return getInt(keys::Mode, 0) == 1;
}

int Profile::add(std::string_view key, int delta, int def) {
  // Summed in 64 bits because int addition could overflow: 2147483647 plus 1 is stored as
  // 2147483647.
  const std::int64_t sum = std::int64_t{getInt(key, def)} + delta;
  const int stored = static_cast<int>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  setInt(key, stored);
  return stored;
}

std::optional<std::size_t> Profile::index(std::string_view key, int def, std::size_t count) const {
  const int stored = getInt(key, def);
  if (stored >= 0 && static_cast<std::size_t>(stored) < count) return static_cast<std::size_t>(stored);
  // An empty list needs its own message, as count - 1 would wrap round to a huge number.
  if (count == 0) {
    log_.errorf("profile: \"{}\" holds {}, but there is nothing to choose from", key, stored);
  } else {
    log_.errorf("profile: \"{}\" holds {}, outside 0..{}", key, stored, count - 1);
  }
  return std::nullopt;
}

int Profile::within(keys::IntKey key, int lo, int hi) const {
  const int stored = get(key);
  if (stored >= lo && stored <= hi) return stored;
  const int kept = std::clamp(stored, lo, hi);
  log_.errorf("profile: \"{}\" holds {}, outside {}..{}; {} is used", key.name, stored, lo, hi, kept);
  return kept;
}

}  // namespace profile
