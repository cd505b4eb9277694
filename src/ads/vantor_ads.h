#pragma once

#include <string>
#include <string_view>

#include "ads/ad_consent.h"
#include "ads/init_moments.h"
#include "platform/ads/ad_networks.h"
#include "platform/engine.h"

// A smaller ad component on the Vantor network alone: it starts Vantor, records consent, shows Vantor's
// interstitial and rewarded placements and grants its own reward ("Cash") for a finished rewarded video.
// No screen calls it; a scene that holds it hears Vantor's notifications beside PelionVantorAds.
class VantorAds : public engine::Component, public AdConsentOps<VantorAds>, public ads::vantor::Listener {
 public:
  static constexpr std::string_view kType = "VantorAds";

  InitializeVantorOn vantorInitizeAt = InitializeVantorOn::FirstFrame;
  bool dontDestroyOnload = false;
  bool AcceptGDPRPVCOnAwake = false;
  std::string VantorAdsId;
  bool useVantorAdsTestMode = false;
  bool useToastTestMode = false;

  void VantorRewrdedVideo();
  void VantorInterstitial();
  void VantorInterstitial_Video();
  void LoadScene(const std::string& sceneName);
  void InitializeVantor();

  static void describe(engine::Describe<VantorAds>& d);

 protected:
  void onCreate() override;
  void onActivate() override;
  void onFirstFrame() override;
  void onDeactivate() override;

 private:
  void onAdReady(std::string_view placementId) override;
  void onAdError(std::string_view message) override;
  void onAdStart(std::string_view placementId) override;
  void onAdFinish(std::string_view placementId, ads::vantor::ShowResult result) override;

  ads::vantor::Sdk& vantor();
  void toast(std::string_view text, bool isLong);
  void testNotice(std::string_view text, bool isLong);

  friend class AdConsentOps<VantorAds>;
};
