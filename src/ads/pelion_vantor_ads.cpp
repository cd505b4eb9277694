/*
 * Runs both ad networks from three lifecycle hooks and from calls that start a network on demand.
 * Each hook checks the ids, then the connection, and starts a network whose setting names that
 * hook. Starting Pelion adds the rewarded-video handlers and requests adverts; a loaded
 * interstitial then sets isPelionInit, which the interstitial calls read to decide whether to
 * start Pelion again. For Vantor they ask the network itself, and a timed sequence repeats its
 * start. The interstitial calls do not wait for a load: they show what is ready, or else fall
 * back, request an advert or report it.
 */
#include "ads/pelion_vantor_ads.h"

#include "ads/ad_consent.h"

#include "ads/ad_text.h"
#include "ads/toast_helper.h"
#include "profile/keys.h"

namespace {
// Goes through toast rather than testNotice, so players see it with test mode off too.
constexpr std::string_view kOffline = "Internet not Available. Please Connect to Internet";
}  // namespace

ads::pelion::Sdk& PelionVantorAds::pelion() {
  return world().service<ads::AdNetworks>().pelion();
}

ads::vantor::Sdk& PelionVantorAds::vantor() {
  return world().service<ads::AdNetworks>().vantor();
}

void PelionVantorAds::toast(std::string_view text, bool isLong) {
  ToastHelper::ShowToast(world(), text, isLong);
}

// The flag is tested only here, after the caller has built its text, so joined or formatted
// messages cost their work even while notices are off.
void PelionVantorAds::testNotice(std::string_view text, bool isLong) {
  if (useToastTestMode) toast(text, isLong);
}

// The null test lets this be asked before the first request, when no interstitial exists yet.
bool PelionVantorAds::pelionLoaded() const {
  return interstitial && interstitial->isLoaded();
}

// ---------------------------------------------------------------- start-up

void PelionVantorAds::onCreate() {
  isPelionInit = false;
  if (world().claimShared(*this, dontDestroyOnload) == engine::SharedClaim::Removed)
    testNotice("Instance Destoryed on Start", false);
  // One empty id ends the hook for both networks, even if it belongs to the one that is not due
  // here. This check comes before the connection test, so a missing id hides the offline toast.
  if (IsAndroidIdsareNull()) return;
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return;
  }
  // Sent before either network is started below. AcceptCCPA sends the "privacy" record and stores
  // the flag that IsAdsAccepted reads, so the record is not sent again from here while that flag
  // stays stored.
  if (AcceptGDPRPVCOnAwake && !IsAdsAccepted()) AcceptCCPA();
  if (pelionInitOn == InitPelionOn::None)
    testNotice("<color=red>Pelion not Inited due is Init Type None </color>", true);
  if (vantorInitOn == InitVantorOn::None)
    testNotice("<color=red>Vantor Ads not Inited due is Init Type None </color>", true);
  if (pelionInitOn == InitPelionOn::None && vantorInitOn == InitVantorOn::None) {
    testNotice("<color=red>Ads are not Initized due to Init Type is None </color>", true);
    return;
  }
  // A network has a single configured moment, so at most one of the three hooks matches it. With
  // Pelion on Creation and Vantor on FirstFrame, only Pelion starts here and onFirstFrame starts
  // Vantor.
  if (pelionInitOn == InitPelionOn::Creation) InitializePelion();
  if (vantorInitOn == InitVantorOn::Creation) InitializeVantor();
}

void PelionVantorAds::onActivate() {
  if (IsAndroidIdsareNull()) return;
  // The connection is asked for anew in each hook, since it may have changed since the last one;
  // an offline result skips only this hook's starts.
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return;
  }
  if (pelionInitOn == InitPelionOn::Activation) InitializePelion();
  if (vantorInitOn == InitVantorOn::Activation) InitializeVantor();
}

void PelionVantorAds::onFirstFrame() {
  if (IsAndroidIdsareNull()) return;
  if (!IsInternetAvailabel()) {
    toast(kOffline, true);
    return;
  }
  if (pelionInitOn == InitPelionOn::FirstFrame) InitializePelion();
  if (vantorInitOn == InitVantorOn::FirstFrame) InitializeVantor();
  // Reports the configured moments, not whether a start succeeded; a network set to None is listed
  // as None.
  testNotice("Vanor Init Called at :" + InitMomentName(vantorInitOn) +
                 "\nPelion Init Called at :" + InitMomentName(pelionInitOn),
             false);
  // Decided by the network's state and not by vantorInitOn, so the sequence also begins when that
  // setting is None or another moment. The early returns above skip it.
  if (!vantor().isInitialized()) startSequence(VantorAdsReInitialization());
}

// Waits 3 seconds, then tries again every 2 seconds until Vantor reports itself initialised or the
// attempts run out. With counter at 0, attempts are made for the values 0 to 5, six in all, at
// about 3, 5, 7, 9, 11 and 13 seconds; the check at about 15 seconds finds 6 and ends the
// sequence.
engine::Sequence PelionVantorAds::VantorAdsReInitialization() {
  co_await engine::realSeconds(3);
  ads::vantor::Sdk& sdk = vantor();
  testNotice(std::string("Vantor Ads initializing in Coroutine before while loop enterance :") +
                 TrueFalse(sdk.isInitialized()),
             false);
  while (true) {
    // Success and giving up leave by the same branch; the True or False in the notice tells them
    // apart.
    if (sdk.isInitialized() || counter > 5) {
      testNotice(std::string("Vantor Ads initialized in Coroutine :") + TrueFalse(sdk.isInitialized()),
                 false);
      co_return;
    }
    testNotice(std::string(" while Vantor Ads not initialized :") + TrueFalse(sdk.isInitialized()), false);
    // Straight to the network: the listener is not registered on these attempts.
    sdk.initialize(VantorAdsId_And, useVantorAdsTestMode);
    co_await engine::realSeconds(2);
    // A member, not a local, and not reset here: a second run of the sequence would continue from
    // the value the first one left.
    ++counter;
  }
}

// True means an id is missing, so callers stop on true. The checks end at the first empty id, so
// with several missing only the first is named, and only in test mode.
bool PelionVantorAds::IsAndroidIdsareNull() {
  if (PelionApp_Id_And.empty()) {
    testNotice("<color=red> Kindly assign Pelion_App_Id </color>", true);
    return true;
  }
  if (PelionInterStitial_Id_And.empty()) {
    testNotice("<color=red> Kindly assign Pelion_InterStitial_Id </color>", true);
    return true;
  }
  if (PelionRewardedVideo_Id_And.empty()) {
    testNotice("<color=red> Kindly assign Pelion_RewardedVideo_Id </color>", true);
    return true;
  }
  if (VantorAdsId_And.empty()) {
    testNotice("Kindly assign vantor ads IDS ", true);
    return true;
  }
  testNotice("Pelion and Vantor ids placed publically", true);
  return false;
}

// Same contract as the Android check, over the iOS ids: true at the first empty one, false once
// all four are filled.
bool PelionVantorAds::IsIosIdsareNull() {
  if (Pelion_App_Id_Ios.empty()) {
    testNotice("<color=red> Kindly assign Pelion_App_Id for IOS </color>", true);
    return true;
  }
  if (Pelion_InterStitial_Id_Ios.empty()) {
    testNotice("<color=red> Kindly assign Pelion_InterStitial_Id for IOS </color>", true);
    return true;
  }
  if (Pelion_RewardedVideo_Id_Ios.empty()) {
    testNotice("<color=red> Kindly assign Pelion_RewardedVideo_Id for IOS </color>", true);
    return true;
  }
  if (VantorAdsId_Ios.empty()) {
    testNotice("Kindly assign vantor ads IDS for IOS ", true);
    return true;
  }
  testNotice("Pelion and Vantor ids placed publically for IOS", true);
  return false;
}

// ---------------------------------------------------------------- networks

void PelionVantorAds::InitializePelion() {
  // The network is initialised before its rewarded-video object is taken and wired. isPelionInit
  // is not set here but when an interstitial loads, so a call made before that load runs this
  // whole method again.
  ads::pelion::Sdk& sdk = pelion();
  sdk.initialize(PelionApp_Id_And);
  rewardBasedVideo = &sdk.rewardBasedVideo();
  // Added on every run, as the network's events allow: a repeated initialisation adds them again.
  const auto me = lifeToken();
  rewardBasedVideo->onAdLoaded.add(me,
                                   [this](auto& s, const auto& a) { HandleRewardBasedVideoLoaded(s, a); });
  rewardBasedVideo->onAdFailedToLoad.add(
      me, [this](auto& s, const auto& a) { HandleRewardBasedVideoFailedToLoad(s, a); });
  rewardBasedVideo->onAdOpening.add(me,
                                    [this](auto& s, const auto& a) { HandleRewardBasedVideoOpened(s, a); });
  rewardBasedVideo->onAdStarted.add(me,
                                    [this](auto& s, const auto& a) { HandleRewardBasedVideoStarted(s, a); });
  rewardBasedVideo->onAdRewarded.add(
      me, [this](auto& s, const auto& a) { HandleRewardBasedVideoRewarded(s, a); });
  rewardBasedVideo->onAdClosed.add(me,
                                   [this](auto& s, const auto& a) { HandleRewardBasedVideoClosed(s, a); });
  rewardBasedVideo->onAdLeavingApplication.add(
      me, [this](auto& s, const auto& a) { HandleRewardBasedVideoLeftApplication(s, a); });
  // Requested after the handlers are in place, so a rewarded video that is answered quickly still
  // finds its listeners. The interstitial gets its own handler inside its request.
  RequestPelionInterstitial();
  RequestPelionRewardBasedVideo();
  testNotice("Pelion initilizating...:", false);
}

void PelionVantorAds::InitializeVantor() {
  // Does nothing but give a notice if Vantor is unsupported or already initialised; otherwise this
  // component is registered as listener before the network starts, so it can hear the first
  // events.
  startVantor(VantorAdsId_And, useVantorAdsTestMode);
}

void PelionVantorAds::RequestPelionInterstitial() {
  interstitial = pelion().createInterstitial(TrimmedId(PelionInterStitial_Id_And));
  // Each request creates a new advert, so the handler must be added to each one, and before
  // loadAd, or an early answer would be missed.
  interstitial->onAdLoaded.add(lifeToken(),
                               [this](auto& s, const auto& a) { HandleOnInterstitialLoaded(s, a); });
  interstitial->loadAd(ads::pelion::AdRequestBuilder().build());
}

void PelionVantorAds::HandleOnInterstitialLoaded(ads::pelion::InterstitialAd& /*sender*/,
                                                 const ads::pelion::AdEventArgs& /*args*/) {
  // This is what marks Pelion as started. Until it is set, the interstitial calls that use Pelion
  // initialise it again.
  isPelionInit = true;
  testNotice("HandleInterstitialLoaded event received", false);
}

// ---------------------------------------------------------------- interstitials

void PelionVantorAds::CallPelionInterstitial() {
  if (!IsInternetAvailabel()) return;
  // Initialising also requests a new interstitial that replaces the held one, so the test below
  // then asks about the new advert.
  if (!isPelionInit) InitializePelion();
  if (pelionLoaded()) {
    interstitial->show();
    return;
  }
  // Nothing is shown by this call; the request is there so that a later call can find an advert
  // loaded.
  RequestPelionInterstitial();
  testNotice("Pelion Interstitial  function is not ready", false);
}

void PelionVantorAds::VantorInterstitial() {
  if (!IsInternetAvailabel()) return;
  // The start is not waited for: if Vantor is not ready straight afterwards, this call ends with a
  // notice and the player has to trigger another.
  if (!vantor().isInitialized()) InitializeVantor();
  if (vantor().isReady()) {
    testNotice("Interstitial ad function is called", false);
    vantor().show();
  } else {
    testNotice("Interstitial ad function not ready", false);
  }
}

void PelionVantorAds::VantorInterstitial_Video() {
  if (!IsInternetAvailabel()) return;
  if (!vantor().isInitialized()) InitializeVantor();
  if (vantor().isReady("video")) {
    testNotice("video Interstitial ad function is called", false);
    vantor().show();
  } else {
    testNotice("video Interstitial ad function not ready", false);
  }
}

void PelionVantorAds::CallVantor_Pelion_Interstitial() {
  if (!IsInternetAvailabel()) return;
  // Both networks are started before the choice is made, so Pelion's advert is already requested
  // if Vantor turns out not to be ready.
  if (!vantor().isInitialized()) InitializeVantor();
  if (!isPelionInit) InitializePelion();
  if (vantor().isReady()) {
    vantor().show();
    testNotice("Interstitial ad function is called", false);
  } else {
    CallPelionInterstitial();
  }
}

void PelionVantorAds::CallPelion_Vantor_Interstitial() {
  if (!IsInternetAvailabel()) return;
  if (!isPelionInit) InitializePelion();
  if (!vantor().isInitialized()) InitializeVantor();
  if (pelionLoaded()) {
    interstitial->show();
    testNotice("Pelion Interstitial ad Show.", false);
  } else {
    testNotice("Pelion Interstitial failed. Vantor Called", false);
    // Vantor gets its chance first, then a new Pelion interstitial is requested for the next call.
    // If Vantor is not ready either, this call shows nothing.
    VantorInterstitial();
    RequestPelionInterstitial();
  }
}

void PelionVantorAds::CallDestroyPelionInterstitial() {
  // Does nothing before the first request. The pointer is kept, and the next request replaces it.
  if (interstitial) interstitial->destroy();
}

// ---------------------------------------------------------------- the rest of its life

void PelionVantorAds::onDestroy() {
  isPelionInit = false;
  if (interstitial) interstitial->destroy();
  // Undoes the registration made by startVantor; without it Vantor could go on notifying a
  // component that no longer exists.
  vantor().removeListener(*this);
  testNotice("All pelion functions are destroyed ", true);
}

void PelionVantorAds::LoadScene(const std::string& sceneName) {
  world().load(sceneName);
}

// Ties the names used by the scene wiring to members. The strings are separate from the C++ names,
// so renaming a member must leave its string alone or existing wiring no longer finds it.
void PelionVantorAds::describe(engine::Describe<PelionVantorAds>& d) {
  d.op("CallPelion_Vantor_Interstitial", &PelionVantorAds::CallPelion_Vantor_Interstitial);
  d.op("CallVantor_Pelion_Interstitial", &PelionVantorAds::CallVantor_Pelion_Interstitial);
  d.op("CallPelionInterstitial", &PelionVantorAds::CallPelionInterstitial);
  d.op("VantorInterstitial", &PelionVantorAds::VantorInterstitial);
  d.op("VantorInterstitial_Video", &PelionVantorAds::VantorInterstitial_Video);
  d.op("CallDestroyPelionInterstitial", &PelionVantorAds::CallDestroyPelionInterstitial);
  d.op("IsAndroidIdsareNull", &PelionVantorAds::IsAndroidIdsareNull);
  d.op("IsIosIdsareNull", &PelionVantorAds::IsIosIdsareNull);
  // Adds the four connectivity and consent operations inherited from AdConsentOps, so they need no
  // entries here.
  describeConsent(d);
  d.op("InitializePelion", &PelionVantorAds::InitializePelion);
  d.op("InitializeVantor", &PelionVantorAds::InitializeVantor);
  d.op("RequestPelionInterstitial", &PelionVantorAds::RequestPelionInterstitial);
  d.op("CallVantor_Pelion_RewardeVideo", &PelionVantorAds::CallVantor_Pelion_RewardeVideo);
  d.op("CallPelion_Vantor_RewardeVideo", &PelionVantorAds::CallPelion_Vantor_RewardeVideo);
  d.op("CallPelionRewardedVideo", &PelionVantorAds::CallPelionRewardedVideo);
  d.op("VantorRewrdedVideo", &PelionVantorAds::VantorRewrdedVideo);
  d.op("RequestPelionRewardBasedVideo", &PelionVantorAds::RequestPelionRewardBasedVideo);
  d.op("LoadScene", &PelionVantorAds::LoadScene);
  d.field("vantorInitOn", &PelionVantorAds::vantorInitOn);
  d.field("pelionInitOn", &PelionVantorAds::pelionInitOn);
  d.field("dontDestroyOnload", &PelionVantorAds::dontDestroyOnload);
  d.field("AcceptGDPRPVCOnAwake", &PelionVantorAds::AcceptGDPRPVCOnAwake);
  d.field("PelionApp_Id_And", &PelionVantorAds::PelionApp_Id_And);
  d.field("PelionInterStitial_Id_And", &PelionVantorAds::PelionInterStitial_Id_And);
  d.field("PelionRewardedVideo_Id_And", &PelionVantorAds::PelionRewardedVideo_Id_And);
  d.field("Pelion_App_Id_Ios", &PelionVantorAds::Pelion_App_Id_Ios);
  d.field("Pelion_InterStitial_Id_Ios", &PelionVantorAds::Pelion_InterStitial_Id_Ios);
  d.field("Pelion_RewardedVideo_Id_Ios", &PelionVantorAds::Pelion_RewardedVideo_Id_Ios);
  d.field("isPelionInit", &PelionVantorAds::isPelionInit);
  d.field("VantorAdsId_And", &PelionVantorAds::VantorAdsId_And);
  d.field("VantorAdsId_Ios", &PelionVantorAds::VantorAdsId_Ios);
  d.field("useVantorAdsTestMode", &PelionVantorAds::useVantorAdsTestMode);
  d.field("useToastTestMode", &PelionVantorAds::useToastTestMode);
  // These last three are working state rather than configuration: the reward callback clears the
  // two flags, and the Vantor retry sequence advances counter.
  d.field("rewardvideo", &PelionVantorAds::rewardvideo);
  d.field("DoubleCoin", &PelionVantorAds::DoubleCoin);
  d.field("counter", &PelionVantorAds::counter);
}
