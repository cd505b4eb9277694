/*
 * Shows a rewarded video from either of two networks and passes a completed one on to be paid. The
 * calls that show a video test the connection first, start a network that isn't started yet, then
 * show a video only if one is ready at that moment. Showing grants nothing: the reward follows
 * later, when the network's own event reaches RewardDispatch. Pelion's side works through the
 * shared rewardBasedVideo object, which is asked for a new video when none is ready and again
 * after one closes.
 */
#include "ads/ad_text.h"
#include "ads/pelion_vantor_ads.h"
#include "ads/reward_dispatch.h"

namespace {
constexpr std::string_view kOffline = "Internet not Available. Please Connect to Internet";
constexpr std::string_view kRewardedPlacement = "rewardedVideo";
}  // namespace

// False while the object is still null as well as while nothing is loaded, so a caller that got
// true may use rewardBasedVideo without a null test of its own.
bool PelionVantorAds::rewardedLoaded() const {
  return rewardBasedVideo && rewardBasedVideo->isLoaded();
}

// ---------------------------------------------------------------- requests

bool PelionVantorAds::CallVantor_Pelion_RewardeVideo() {
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return false;
  }
  // Both networks are started before either is tried, so the fallback has had its start by the
  // time it is needed. A start does not mean that a video is ready, hence the separate test below.
  if (!vantor().isInitialized()) InitializeVantor();
  if (!isPelionInit) InitializePelion();
  if (vantor().isReady(kRewardedPlacement)) {
    vantor().show(kRewardedPlacement);
    testNotice("Vantor RewardedVideo called", false);
    return true;
  }
  testNotice("Vantor RewardedVideo failed. Pelion Rewarded Called", false);
  // The answer is now Pelion's: true only if its video was shown in this call. False also covers a
  // video that has merely been requested.
  return CallPelionRewardedVideo();
}

bool PelionVantorAds::CallPelionRewardedVideo() {
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return false;
  }
  if (!isPelionInit) InitializePelion();
  if (rewardedLoaded()) {
    rewardBasedVideo->show();
    rewardvideo = true;
    return true;
  }
  testNotice("Pelion RewardedVideo  function is not ready. Requesting", false);
  // The video requested here is not shown when it arrives, because the loaded handler shows
  // nothing. The player has to ask again.
  RequestPelionRewardBasedVideo();
  return false;
}

void PelionVantorAds::CallPelion_Vantor_RewardeVideo() {
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return;
  }
  if (!isPelionInit) InitializePelion();
  if (!vantor().isInitialized()) InitializeVantor();
  if (rewardedLoaded()) {
    rewardBasedVideo->show();
    rewardvideo = true;
    testNotice("Pelion Rewarded Video Called", false);
  } else {
    testNotice("Pelion Rewarded Video failed. Vantor Rewarded Video Called", false);
    // Vantor gets its chance at once, while the Pelion request serves a later call. The request is
    // made even if Vantor has nothing to show either.
    VantorRewrdedVideo();
    RequestPelionRewardBasedVideo();
  }
}

void PelionVantorAds::VantorRewrdedVideo() {
  if (!IsInternetAvailabel()) {
    toast("Please Connect to Internet", true);
    return;
  }
  if (!vantor().isInitialized()) InitializeVantor();
  // There is no step back to Pelion from here. CallPelion_Vantor_RewardeVideo relies on this
  // method as its last resort, so a fallback added here could make the two call each other.
  if (vantor().isReady(kRewardedPlacement)) {
    testNotice("RewardedVideo ad function is called", false);
    vantor().show(kRewardedPlacement);
    rewardvideo = true;
  } else {
    testNotice("RewardedVideo  function is not ready", false);
  }
}

void PelionVantorAds::RequestPelionRewardBasedVideo() {
  // The object is taken at Pelion's initialisation; asked by name before it, there is nothing to load.
  if (!rewardBasedVideo) {
    log().error("RequestPelionRewardBasedVideo: Pelion is not initialised yet, no video requested");
    return;
  }
  rewardBasedVideo->loadAd(ads::pelion::AdRequestBuilder().build(), TrimmedId(PelionRewardedVideo_Id_And));
}

// ---------------------------------------------------------------- Pelion's rewarded-video events

void PelionVantorAds::HandleRewardBasedVideoLoaded(ads::pelion::RewardBasedVideoAd& /*sender*/,
                                                   const ads::pelion::AdEventArgs& /*args*/) {
  // A loaded video shows that Pelion is running, so later calls skip InitializePelion.
  isPelionInit = true;
}

void PelionVantorAds::HandleRewardBasedVideoFailedToLoad(
    ads::pelion::RewardBasedVideoAd& /*sender*/, const ads::pelion::AdFailedToLoadEventArgs& /*args*/) {}

void PelionVantorAds::HandleRewardBasedVideoOpened(ads::pelion::RewardBasedVideoAd& /*sender*/,
                                                   const ads::pelion::AdEventArgs& /*args*/) {}

void PelionVantorAds::HandleRewardBasedVideoStarted(ads::pelion::RewardBasedVideoAd& /*sender*/,
                                                    const ads::pelion::AdEventArgs& /*args*/) {}

void PelionVantorAds::HandleRewardBasedVideoRewarded(ads::pelion::RewardBasedVideoAd& /*sender*/,
                                                     const ads::pelion::Reward& /*args*/) {
  // The reward passed by the network is ignored. What the player gets depends on the values
  // pending in the profile.
  RewardDispatch(*this, RewardedVideoNetwork::Pelion);
}

void PelionVantorAds::HandleRewardBasedVideoClosed(ads::pelion::RewardBasedVideoAd& /*sender*/,
                                                   const ads::pelion::AdEventArgs& /*args*/) {
  // The next video is requested on closing, not on rewarding, so the request does not depend on a
  // reward having been granted.
  RequestPelionRewardBasedVideo();
}

void PelionVantorAds::HandleRewardBasedVideoLeftApplication(ads::pelion::RewardBasedVideoAd& /*sender*/,
                                                            const ads::pelion::AdEventArgs& /*args*/) {}

// ---------------------------------------------------------------- Vantor's notifications

void PelionVantorAds::onAdReady(std::string_view /*placementId*/) {
  testNotice("Vantor ad s ready ", false);
}

void PelionVantorAds::onAdError(std::string_view /*message*/) {
  testNotice("Vantor ads got error", false);
}

void PelionVantorAds::onAdStart(std::string_view /*placementId*/) {
  testNotice("Vantor ads get started", false);
}

void PelionVantorAds::onAdFinish(std::string_view placementId, ads::vantor::ShowResult result) {
  log().info(placementId);
  if (result == ads::vantor::ShowResult::Failed) log().warning("The ad did not finish due to an error.");
  // Only "rewardedVideo" with Finished pays. The same placement with another result ends in a test
  // notice, and any other placement goes to the interstitial notice whatever its result.
  if (placementId == kRewardedPlacement) {
    if (result == ads::vantor::ShowResult::Finished) {
      RewardDispatch(*this, RewardedVideoNetwork::Vantor);
    } else {
      testNotice("OnVantorAdsDidFinish rewardedVideo ad is called", false);
    }
    return;
  }
  testNotice("OnVantorAdsDidFinish Interstitial ad is called", false);
}
