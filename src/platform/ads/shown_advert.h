#pragma once

#include <cstdint>
#include <string>

#include "platform/ads/network_settings.h"

namespace ads {

// An advert a simulated network is showing over the game. The headless run only keeps the record; the
// window draws it as an overlay until it ends.
struct ShownAdvert {
  uint64_t id = 0;
  std::string network;  // "Pelion" or "Vantor"
  std::string kind;     // "interstitial", "rewarded video" or the Vantor placement id
  std::string unit;     // Pelion unit id; empty for Vantor
  bool testAd = false;
  bool rewarded = false;  // a video that pays when watched to its end (skipping it forgoes the reward)
  int64_t startedRealNs = 0;
  int64_t endsRealNs = 0;
  Viewer viewer = Viewer::Finish;
};

}  // namespace ads
