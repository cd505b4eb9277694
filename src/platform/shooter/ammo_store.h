#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"

namespace shooter {

// One kind of ammunition in reserve (not loaded into any clip). A counter never holds less than nothing.
struct AmmoCounter {
  std::string name;
  int count = 0;

  // Adds `amount`, up to the largest int (a negative amount takes, down to 0).
  void add(int amount);
  // Takes up to `amount`; answers what was taken.
  int take(int amount);
};

// The reserve of the player's ammunition: a list of counters, one per kind; a weapon names its kind by
// index. Which index means what is the scene's choice.
class AmmoStore : public engine::Component {
 public:
  static constexpr std::string_view kType = "AmmoStore";

  std::vector<AmmoCounter> ammo;

  // Entry `index`, or nullptr (with an error line) when the list has no such entry.
  AmmoCounter* counter(int index);
  // Entry `index`, or nullptr when there is none (no log line: for callers that checked once already).
  AmmoCounter* entry(int index);
  // The count of entry `index`; 0 when there is none.
  int count(int index) const;
};

}  // namespace shooter
