#pragma once

#include <array>
#include <string_view>

// What claiming each day of the cycle grants, and the line the claim panel shows for it. A card's own
// amount only decides whether the day grants anything at all; a day past the table grants nothing.
struct DailyGrant {
  std::string_view text;
  int coins;
  int bullets;
  int rockets;
  int healthKits;
};

inline constexpr std::array<DailyGrant, 6> kDailyGrants{{
    {"500 cash +1 health kit", 500, 0, 0, 1},
    {"500 cash +50 Bullets +2 health kit", 500, 50, 0, 2},
    {"1000 cash +100 bullets +5 rockets +3 health kit", 1000, 100, 5, 3},
    {"3000 cash +200 bullets +10 rockets +4 health kit", 3000, 200, 10, 4},
    {"5000 cash +250 bullets +15 rockets +5 health kit", 5000, 250, 15, 5},
    {"7000 cash +300 bullets +20 rockets +6 health kit", 7000, 300, 20, 6},
}};
