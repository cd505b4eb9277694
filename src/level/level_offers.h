#pragma once

#include <string>

// One thing the level sells for coins, as the game's data gives it.
struct Offer {
  // A purchase needs more coins than this: a balance equal to the price is refused.
  int price = 0;
  // Bullets, rockets or health packs added; for the paid heal, the health it sets.
  int gives = 0;
  // Seconds between paying and getting (the paid heal's wait).
  double after = 0.0;
  // The level controller's panel (a described field, "bulletPackPanel") a purchase hides; empty: none.
  std::string closes;
  // The reward popup's text after a purchase; empty: no popup.
  std::string notice;
  // The offer's text in the level's interface, with {price} and {gives} standing for the numbers.
  std::string caption;

  // The caption with the numbers in; throws fmt::format_error when it holds another placeholder or a
  // stray brace (the data reader checks each caption once).
  std::string captionText() const;
};

// The level's four offers, each bought by its own operation of the level controller.
struct LevelOffers {
  Offer bulletPack;
  Offer rocketPack;
  Offer healthPack;
  Offer paidHeal;
};
