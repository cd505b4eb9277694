#pragma once

#include "platform/ads/ad_networks.h"
#include "platform/engine.h"

// What both ad components do alike: the connectivity test, the stored consent flag, and consent sent to
// Vantor as a metadata record.
namespace ad_consent {

bool internetAvailable(engine::World& world);
// "AdsAccept" above 0: consent has been recorded.
bool accepted(engine::Prefs& prefs);
// Sends {category: consent = "true"} to Vantor and records "AdsAccept".
void send(ads::vantor::Sdk& vantor, engine::Prefs& prefs, const char* category);

}  // namespace ad_consent
