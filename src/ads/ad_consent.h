#pragma once

#include <string>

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

// What both ad components do alike: the checks and consent operations they carry under the same names for
// the scene wiring, and Vantor's start. `Self` is the component; it lets this class use its testNotice.
template <typename Self>
class AdConsentOps {
 public:
  bool IsInternetAvailabel() { return ad_consent::internetAvailable(self().world()); }
  bool IsAdsAccepted() { return ad_consent::accepted(self().prefs()); }
  void AcceptCCPA() { ad_consent::send(vantorSdk(), self().prefs(), "privacy"); }
  void AcceptGDPR() {
    ad_consent::send(vantorSdk(), self().prefs(), "gdpr");
    AcceptCCPA();
  }

 protected:
  static void describeConsent(engine::Describe<Self>& d) {
    d.op("IsInternetAvailabel", &Self::IsInternetAvailabel);
    d.op("IsAdsAccepted", &Self::IsAdsAccepted);
    d.op("AcceptCCPA", &Self::AcceptCCPA);
    d.op("AcceptGDPR", &Self::AcceptGDPR);
  }

  // Starts Vantor with `id`, listening to it, unless the platform lacks it or it has started already.
  void startVantor(const std::string& id, bool testMode) {
    ads::vantor::Sdk& sdk = vantorSdk();
    if (!sdk.isSupported()) {
      self().testNotice("Vantor Ads is not supported on the current runtime platform.", true);
      return;
    }
    if (sdk.isInitialized()) {
      self().testNotice("Vantor Ads is already initialized.", false);
      return;
    }
    sdk.addListener(self());
    sdk.initialize(id, testMode);
    self().testNotice("Vantor Ads :" + id + "initializing ...", false);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  ads::vantor::Sdk& vantorSdk() { return self().world().template service<ads::AdNetworks>().vantor(); }
};
