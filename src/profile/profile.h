#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/log.h"
#include "platform/engine/store/prefs.h"

namespace profile {

// The game's way into the player's profile. Every read passes the reader's own default: the same key is
// read with different defaults in different places, and that difference is part of the game.
class Profile {
 public:
  Profile(engine::Prefs& prefs, engine::Log& log) : prefs_(prefs), log_(log) {}

  int getInt(std::string_view key, int def = 0) const { return prefs_.getInt(key, def); }
  float getFloat(std::string_view key, float def = 0.f) const { return prefs_.getFloat(key, def); }
  std::string getString(std::string_view key, std::string_view def = "") const {
    return prefs_.getString(key, def);
  }
  void setInt(std::string_view key, int value) { prefs_.setInt(key, value); }
  void setFloat(std::string_view key, float value) { prefs_.setFloat(key, value); }
  void setString(std::string_view key, std::string_view value) { prefs_.setString(key, value); }
  void deleteKey(std::string_view key) { prefs_.deleteKey(key); }

  // Reads with the reader's default, adds and stores; returns the stored count. Stops at the ends of the
  // 32-bit range instead of wrapping round.
  int add(std::string_view key, int delta, int def);

  // A flag is set when it holds 1.
  bool flag(std::string_view key, int def = 0) const { return getInt(key, def) == 1; }
  void setFlag(std::string_view key, bool on) { setInt(key, on ? 1 : 0); }

  // Whether the stored "mode" names the city map (1); any other value, or none, is the desert.
  bool playingCity() const;

  // The stored index into a list of `count` entries. A value outside the list (a damaged or hand-edited
  // profile) is logged as an error and answers nullopt, so the caller keeps playing with its fallback.
  std::optional<std::size_t> index(std::string_view key, int def, std::size_t count) const;

 private:
  engine::Prefs& prefs_;
  engine::Log& log_;
};

}  // namespace profile
