/*
 * Starts the Vantor network, shows its placements and pays stored Cash for a finished rewarded
 * video. The engine's creation, activation and first-frame hooks each compare vantorInitizeAt with
 * their own moment, so that setting picks the hook that starts the network. The show operations
 * test only whether an ad is ready, and need the start to have happened earlier. Results come back
 * later through the listener callbacks, where the placement's name decides whether a reward is
 * due.
 */
#include "ads/vantor_ads.h"

#include "ads/ad_consent.h"

#include "ads/toast_helper.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace {
constexpr std::string_view kOffline = "Internet not Available. Please Connect to Internet";
constexpr std::string_view kRewardedPlacement = "rewardedVideo";
}  // namespace

ads::vantor::Sdk& VantorAds::vantor() {
  return world().service<ads::AdNetworks>().vantor();
}

void VantorAds::toast(std::string_view text, bool isLong) {
  ToastHelper::ShowToast(world(), text, isLong);
}

// For testers only: silent unless useToastTestMode is set. Messages meant for the player, such as
// the offline text and the reward text, call toast directly.
void VantorAds::testNotice(std::string_view text, bool isLong) {
  if (useToastTestMode) toast(text, isLong);
}

void VantorAds::onCreate() {
  // Runs ahead of the early exits, so a component without an id or a connection is claimed as
  // well.
  world().claimShared(*this, dontDestroyOnload);
  if (VantorAdsId.empty()) {
    testNotice("Kindly assign vantor ads IDS ", true);
    return;
  }
  // Consent comes before the connectivity test here, online or not.
  if (AcceptGDPRPVCOnAwake && !IsAdsAccepted()) AcceptCCPA();
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return;
  }
  if (vantorInitizeAt == InitializeVantorOn::Creation) InitializeVantor();
  // With None no hook starts Vantor, which leaves InitializeVantor, called by name, as the way to
  // start it.
  if (vantorInitizeAt == InitializeVantorOn::None)
    testNotice("<color=red>Ads are not Initized due to Init Type is None </color>", true);
}

void VantorAds::onActivate() {
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return;
  }
  if (vantorInitizeAt == InitializeVantorOn::Activation) InitializeVantor();
}

void VantorAds::onFirstFrame() {
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return;
  }
  if (vantorInitizeAt == InitializeVantorOn::FirstFrame) InitializeVantor();
}

void VantorAds::onDeactivate() {
  // From here on Vantor's notifications no longer reach this component, so a video that finishes
  // while it is inactive adds no Cash.
  vantor().removeListener(*this);
}

void VantorAds::InitializeVantor() {
  startVantor(VantorAdsId, useVantorAdsTestMode);
}

// Unlike PelionVantorAds, none of the operations starts Vantor on demand.
void VantorAds::VantorRewrdedVideo() {
  if (!IsInternetAvailabel()) {
    toast("Please Connect to Internet", false);
    return;
  }
  if (vantor().isReady(kRewardedPlacement)) {
    testNotice("RewardedVideo ad function is called", false);
    // onAdFinish compares against the same constant. Shown under another name, the video would
    // count as an interstitial there and pay nothing.
    vantor().show(kRewardedPlacement);
  } else {
    testNotice("RewardedVideo  function is not ready", false);
  }
}

void VantorAds::VantorInterstitial() {
  // Offline ends quietly here, without the toast that the rewarded video shows.
  if (!IsInternetAvailabel()) return;
  if (vantor().isReady()) {
    testNotice("Interstitial ad function is called", false);
    vantor().show();
  } else {
    testNotice("Interstitial ad function not ready", false);
  }
}

void VantorAds::VantorInterstitial_Video() {
  if (!IsInternetAvailabel()) return;
  if (vantor().isReady("video")) {
    testNotice("video Interstitial ad function is called", false);
    vantor().show();
  } else {
    testNotice("video Interstitial ad function not ready", false);
  }
}

void VantorAds::LoadScene(const std::string& sceneName) {
  world().load(sceneName);
}

void VantorAds::onAdReady(std::string_view /*placementId*/) {
  testNotice("Vantor ad s ready", false);
}

void VantorAds::onAdError(std::string_view /*message*/) {
  testNotice("Vantor ads got error", false);
}

void VantorAds::onAdStart(std::string_view /*placementId*/) {
  testNotice("Vantor ads get started", false);
}

void VantorAds::onAdFinish(std::string_view placementId, ads::vantor::ShowResult result) {
  log().info(placementId);
  // Decided before the result is looked at, so an interstitial that was skipped or failed gives
  // the same notice as one watched to the end.
  if (placementId != kRewardedPlacement) {
    testNotice("OnVantorAdsDidFinish Interstitial ad is called", false);
    return;
  }
  if (result == ads::vantor::ShowResult::Finished) {
    profile::Profile store(prefs(), log());
    log().info(std::to_string(store.getInt(profile::keys::Cash, 0)));
    const int cash = store.add(profile::keys::Cash, 500, 0);
    log().info(std::to_string(cash));
    toast("Your Reward Successfully added you Reward Account", false);
  }
  // Reached for every result of the rewarded placement, paid or not, so this notice is no sign
  // that Cash was added.
  testNotice("OnVantorAdsDidFinish rewardedVideo ad is called", false);
}

// The strings are the names by which operations and fields are found from outside the class. A
// member can be renamed in C++ while its string stays, but changing a string breaks data that
// still uses the old name.
void VantorAds::describe(engine::Describe<VantorAds>& d) {
  d.op("VantorRewrdedVideo", &VantorAds::VantorRewrdedVideo);
  d.op("VantorInterstitial", &VantorAds::VantorInterstitial);
  d.op("VantorInterstitial_Video", &VantorAds::VantorInterstitial_Video);
  describeConsent(d);
  d.op("LoadScene", &VantorAds::LoadScene);
  d.op("InitializeVantor", &VantorAds::InitializeVantor);
  d.field("vantorInitizeAt", &VantorAds::vantorInitizeAt);
  d.field("dontDestroyOnload", &VantorAds::dontDestroyOnload);
  d.field("AcceptGDPRPVCOnAwake", &VantorAds::AcceptGDPRPVCOnAwake);
  d.field("VantorAdsId", &VantorAds::VantorAdsId);
  d.field("useVantorAdsTestMode", &VantorAds::useVantorAdsTestMode);
  d.field("useToastTestMode", &VantorAds::useToastTestMode);
}
