/*
 * Answers connectivity and consent questions from the world's app and the stored prefs: consent
 * reads as 0 until send has handed Vantor its record and stored 1.
 */
#include "ads/ad_consent.h"

#include "profile/keys.h"

namespace ad_consent {

bool internetAvailable(engine::World& world) {
  return world.app().reachability() != engine::Reachability::NotReachable;
}

bool accepted(engine::Prefs& prefs) {
  return prefs.getInt(profile::keys::AdsAccept, 0) > 0;
}

void send(ads::vantor::Sdk& vantor, engine::Prefs& prefs, const char* category) {
  ads::vantor::MetaData record(category);
  record.set("consent", "true");
  vantor.setMetaData(record);
  prefs.setInt(profile::keys::AdsAccept, 1);
}

}  // namespace ad_consent
