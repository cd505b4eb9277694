#include "menus/privacy_policy.h"

#include "menus/menu_widgets.h"
#include "platform/ads/ad_networks.h"
#include "profile/profile.h"

namespace keys = profile::keys;

void PrivacyPolicy::onCreate() {
  // Every start passes here first: the stored graphics quality holds from the first frame, not only once
  // the settings panel opens.
  menus::applyStoredQuality(world());
  if (!profile::Profile(prefs(), log()).flag(keys::AcceptPrivacy)) return;
  // Accepted on an earlier run: the notice never shows, and the menu's way in follows at once.
  object().setActive(false);
  world().load(kMenuLoadingScene);
}

void PrivacyPolicy::PrivacyPolicySite(std::string link) {
  world().app().openUrl(link);
}

void PrivacyPolicy::Accept() {
  AcceptVantorPrivacy();
}

void PrivacyPolicy::AcceptVantorPrivacy() {
  ads::vantor::MetaData record("privacy");
  record.set("consent", "true");
  world().service<ads::AdNetworks>().vantor().setMetaData(record);
  prefs().setInt(keys::AcceptPrivacy, 1);
  world().load(kMenuLoadingScene);
}

void PrivacyPolicy::describe(engine::Describe<PrivacyPolicy>& d) {
  d.op("PrivacyPolicySite", &PrivacyPolicy::PrivacyPolicySite);
  d.op("Accept", &PrivacyPolicy::Accept);
  d.op("AcceptVantorPrivacy", &PrivacyPolicy::AcceptVantorPrivacy);
}
