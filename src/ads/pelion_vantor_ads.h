#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_consent.h"
#include "ads/init_moments.h"
#include "ads/pelion_vantor_ads_config.h"
#include "platform/ads/ad_networks.h"
#include "platform/engine.h"

// The one component through which the game uses its two ad networks: it starts both at their configured
// moments, retries Vantor's initialisation for a while, records the player's consent for Vantor, listens to
// Vantor, and shows interstitials and rewarded videos from one network with the other as fallback. Screens
// reach it through the world's shared instance (`world.shared<PelionVantorAds>(use)`), which the first copy
// becomes and which survives scene loads.
// Its configuration fields come from PelionVantorAdsConfig.
class PelionVantorAds : public engine::Component,
                        public PelionVantorAdsConfig,
                        public AdConsentOps<PelionVantorAds>,
                        public ads::vantor::Listener {
 public:
  static constexpr std::string_view kType = "PelionVantorAds";

  bool isPelionInit = false;
  // The interstitial of the last request. A request drops the one before without destroying it; the
  // network keeps a dropped advert until its load is answered.
  std::shared_ptr<ads::pelion::InterstitialAd> interstitial;
  // The network's own object, taken at Pelion's initialisation; it lives as long as the world.
  ads::pelion::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  bool rewardvideo = false;
  bool DoubleCoin = false;
  int32_t counter = 0;

  // Interstitials.
  void CallPelion_Vantor_Interstitial();
  void CallVantor_Pelion_Interstitial();
  void CallPelionInterstitial();
  void VantorInterstitial();
  void VantorInterstitial_Video();
  void CallDestroyPelionInterstitial();

  // Checks and consent.
  bool IsAndroidIdsareNull();
  bool IsIosIdsareNull();
  // IsInternetAvailabel, IsAdsAccepted, AcceptCCPA, AcceptGDPR: AdConsentOps.

  // Network start-up and loading.
  void InitializePelion();
  void InitializeVantor();
  void RequestPelionInterstitial();
  void HandleOnInterstitialLoaded(ads::pelion::InterstitialAd& sender, const ads::pelion::AdEventArgs& args);

  // Rewarded videos. The Vantor-first request answers whether a video is now shown: a screen registers
  // its reward only then.
  bool CallVantor_Pelion_RewardeVideo();
  void CallPelion_Vantor_RewardeVideo();
  bool CallPelionRewardedVideo();
  void VantorRewrdedVideo();
  void RequestPelionRewardBasedVideo();
  void HandleRewardBasedVideoLoaded(ads::pelion::RewardBasedVideoAd& sender,
                                    const ads::pelion::AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(ads::pelion::RewardBasedVideoAd& sender,
                                          const ads::pelion::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(ads::pelion::RewardBasedVideoAd& sender,
                                    const ads::pelion::AdEventArgs& args);
  void HandleRewardBasedVideoStarted(ads::pelion::RewardBasedVideoAd& sender,
                                     const ads::pelion::AdEventArgs& args);
  void HandleRewardBasedVideoRewarded(ads::pelion::RewardBasedVideoAd& sender,
                                      const ads::pelion::Reward& args);
  void HandleRewardBasedVideoClosed(ads::pelion::RewardBasedVideoAd& sender,
                                    const ads::pelion::AdEventArgs& args);
  void HandleRewardBasedVideoLeftApplication(ads::pelion::RewardBasedVideoAd& sender,
                                             const ads::pelion::AdEventArgs& args);

  // A coin reward callback for both networks; no screen calls it. Its coins go to "Coins", not to the
  // coin balance.
  void CallPelion_Vantor_BothRewadCallBack(int32_t reward, const std::string& CallBackName);

  void LoadScene(const std::string& sceneName);

  static void describe(engine::Describe<PelionVantorAds>& d);

 protected:
  void onCreate() override;
  void onActivate() override;
  void onFirstFrame() override;
  void onDestroy() override;

 private:
  // Vantor's notifications.
  void onAdReady(std::string_view placementId) override;
  void onAdError(std::string_view message) override;
  void onAdStart(std::string_view placementId) override;
  void onAdFinish(std::string_view placementId, ads::vantor::ShowResult result) override;

  engine::Sequence VantorAdsReInitialization();

  ads::pelion::Sdk& pelion();
  ads::vantor::Sdk& vantor();
  bool pelionLoaded() const;
  bool rewardedLoaded() const;
  // Shown to every player.
  void toast(std::string_view text, bool isLong);
  // Shown only while useToastTestMode is set.
  void testNotice(std::string_view text, bool isLong);

  friend class AdConsentOps<PelionVantorAds>;
};
