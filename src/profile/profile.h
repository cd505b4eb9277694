#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/log.h"
#include "platform/engine/store/prefs.h"
#include "profile/keys.h"

namespace profile {

// The game's way into the player's profile. A key of the table in keys.h is read with its one default
// (`get`), so every screen, level and grant agrees on what a fresh profile holds. The keys built at run
// time ("gun12", "LastReward_2") are read with the plain calls and the default their family gives.
class Profile {
 public:
  Profile(engine::Prefs& prefs, engine::Log& log) : prefs_(prefs), log_(log) {}

  int get(keys::IntKey key) const { return prefs_.getInt(key.name, key.def); }
  float get(keys::FloatKey key) const { return prefs_.getFloat(key.name, key.def); }
  std::string get(keys::TextKey key) const { return prefs_.getString(key.name, key.def); }
  void set(keys::IntKey key, int value) { prefs_.setInt(key.name, value); }
  void set(keys::FloatKey key, float value) { prefs_.setFloat(key.name, value); }
  void set(keys::TextKey key, std::string_view value) { prefs_.setString(key.name, value); }

  int getInt(std::string_view key, int def = 0) const { return prefs_.getInt(key, def); }
  float getFloat(std::string_view key, float def = 0.f) const { return prefs_.getFloat(key, def); }
  std::string getString(std::string_view key, std::string_view def = "") const {
    return prefs_.getString(key, def);
  }
  void setInt(std::string_view key, int value) { prefs_.setInt(key, value); }
  void setFloat(std::string_view key, float value) { prefs_.setFloat(key, value); }
  void setString(std::string_view key, std::string_view value) { prefs_.setString(key, value); }
  void deleteKey(std::string_view key) { prefs_.deleteKey(key); }

  // Reads with the default, adds and stores; returns the stored count. Stops at the ends of the 32-bit
  // range instead of wrapping round.
  int add(keys::IntKey key, int delta) { return add(key.name, delta, key.def); }
  int add(std::string_view key, int delta, int def);

  // A flag is set when it holds 1.
  bool flag(keys::IntKey key) const { return get(key) == 1; }
  bool flag(std::string_view key, int def = 0) const { return getInt(key, def) == 1; }
  void setFlag(std::string_view key, bool on) { setInt(key, on ? 1 : 0); }

  // Whether the stored "mode" names the city map (1); any other value, or none, is the desert.
  bool playingCity() const;

  // The stored index into a list of `count` entries. A value outside the list (a damaged or hand-edited
  // profile) is logged as an error and answers nullopt, so the caller keeps playing with its fallback.
  std::optional<std::size_t> index(keys::IntKey key, std::size_t count) const {
    return index(key.name, key.def, count);
  }
  std::optional<std::size_t> index(std::string_view key, int def, std::size_t count) const;
  // The stored value kept within lo..hi: a value outside (a damaged profile) is logged as an error and
  // answers the nearer end.
  int within(keys::IntKey key, int lo, int hi) const;

 private:
  engine::Prefs& prefs_;
  engine::Log& log_;
};

}  // namespace profile
