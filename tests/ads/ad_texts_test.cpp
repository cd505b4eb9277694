/*
 * Runs small scripts against a simulated ad world and compares the toasts it recorded with an
 * expected list, in order, by text and by length. One table covers PelionVantorAds and the other
 * VantorAds, and a single checker walks both. Each row gets a world of its own, so no row depends
 * on another. Network settings are changed before the component starts, so that its first requests
 * already meet them. A row that marks compares only what follows the mark; one that does not
 * compares everything from the first toast.
 */
#include <gtest/gtest.h>

#include "ads/ads_world.h"

// Every toast and test-mode notice of the ad components, word for word (double blanks, trailing blanks
// and markup included) and with its length, as the Android toast bridge receives it.

using testing_support::AdsWorld;

namespace {

using Toasts = std::vector<AdsWorld::Toast>;
constexpr bool L = true;   // long toast
constexpr bool S = false;  // short toast

// Shown when the Android id check passes in test mode. A normal start-up makes that check three
// times, which is why the start-up lists repeat it.
const char* const kIds = "Pelion and Vantor ids placed publically";
// A message for players rather than a test-mode notice: it still appears with useToastTestMode
// off.
const char* const kOffline = "Internet not Available. Please Connect to Internet";

struct Row {
  const char* name;
  // Receives a world in which nothing has started yet; the row decides when the component starts.
  std::function<void(AdsWorld&)> run;  // marks where the expected toasts begin
  Toasts expected;
};

// Started with every network answering at once, then marked.
PelionVantorAds& ready(AdsWorld& w, std::function<void(PelionVantorAds&)> configure = {}) {
  // The configure function has to go in with the start: a change made afterwards would come too
  // late for the toasts of the start-up itself.
  PelionVantorAds& ads = w.start(std::move(configure));
  // Long enough for the start-up toasts to come out before the mark, so a row using this helper
  // lists only what its own calls cause.
  w.world.runFor(0.2);
  w.mark();
  return ads;
}

// Given as the configure function, so the flag is already off when the first toast would be shown.
void noTestMode(PelionVantorAds& a) {
  a.useToastTestMode = false;
}

const std::vector<Row>& pelionVantorRows() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Row> rows{
      {"default start-up",
       [](AdsWorld& w) {
         // There is no mark here, so the list starts with the component's very first toast. The
         // moments named in it show the order: Vantor is initialised at creation, Pelion on the
         // first frame.
         w.start();
         w.world.stepFrames(2);
       },
       {{kIds, L},
        {"Vantor Ads :1000001initializing ...", S},
        {kIds, L},
        {kIds, L},
        {"Pelion initilizating...:", S},
        {"Vanor Init Called at :Creation\nPelion Init Called at :FirstFrame", S},
        {"Vantor ad s ready ", S},
        {"Vantor ad s ready ", S},
        {"Vantor ad s ready ", S},
        {"HandleInterstitialLoaded event received", S}}},
      {"default start-up without test mode",
       [](AdsWorld& w) {
         w.start(noTestMode);
         // Runs well past the start-up, so that a notice arriving late would also break the empty
         // list.
         w.world.runFor(4);
       },
       {}},
      {"offline start-up",
       [](AdsWorld& w) {
         // The connection goes before the component exists, so each of the three passed id checks
         // is followed by the offline message.
         w.setOnline(false);
         w.start();
         w.world.step();
       },
       {{kIds, L}, {kOffline, L}, {kIds, L}, {kOffline, L}, {kIds, L}, {kOffline, L}}},
      {"offline start-up without test mode",
       [](AdsWorld& w) {
         // Against the row above, the three id notices vanish and the three offline messages stay:
         // the test-mode flag silences only the former.
         w.setOnline(false);
         w.start(noTestMode);
         w.world.step();
       },
       {{kOffline, L}, {kOffline, L}, {kOffline, L}}},
      {"both init moments None",
       [](AdsWorld& w) {
         // With neither network given a moment to start, the ids are still checked three times,
         // but no "initializing" toast may appear.
         w.start([](PelionVantorAds& a) {
           a.pelionInitOn = InitPelionOn::None;
           a.vantorInitOn = InitVantorOn::None;
         });
         w.world.step();
       },
       {{kIds, L},
        {"<color=red>Pelion not Inited due is Init Type None </color>", L},
        {"<color=red>Vantor Ads not Inited due is Init Type None </color>", L},
        {"<color=red>Ads are not Initized due to Init Type is None </color>", L},
        {kIds, L},
        {kIds, L},
        {"Vanor Init Called at :None\nPelion Init Called at :None", S}}},
      {"a later copy",
       [](AdsWorld& w) {
         // The first copy starts and is marked, so the list belongs to the second one, which
         // arrives with scene 1. It finds Vantor already initialised by the first copy, and its
         // last toast is the one the destruction row expects too.
         ready(w);
         w.addScene(1, {});
         w.world.loadNow(1);
         w.world.step();
       },
       {{"Instance Destoryed on Start", S},
        {kIds, L},
        {"Vantor Ads is already initialized.", S},
        {kIds, L},
        {"All pelion functions are destroyed ", L}}},
      {"re-initialisation that never succeeds",
       [](AdsWorld& w) {
         // Far longer than the 15.1 run below, so Vantor is still not initialised when the waiting
         // ends and each notice says False.
         w.vantor.settings().latency = 1000;
         w.start();
         w.world.step();
         // Marked after a single frame instead of through ready(), whose longer run would move the
         // mark.
         w.mark();
         // Covers the whole wait. The loop's notice comes six times and then the closing one, so
         // the waiting is bounded even when the network never answers.
         w.world.runFor(15.1);
       },
       {{"HandleInterstitialLoaded event received", S},
        {"Vantor Ads initializing in Coroutine before while loop enterance :False", S},
        {" while Vantor Ads not initialized :False", S},
        {" while Vantor Ads not initialized :False", S},
        {" while Vantor Ads not initialized :False", S},
        {" while Vantor Ads not initialized :False", S},
        {" while Vantor Ads not initialized :False", S},
        {" while Vantor Ads not initialized :False", S},
        {"Vantor Ads initialized in Coroutine :False", S}}},
      {"re-initialisation finding Vantor ready",
       [](AdsWorld& w) {
         // Vantor answers during the 3.1 run and before the coroutine looks, so the coroutine
         // finds True and the loop's notice must not appear at all.
         w.vantor.settings().latency = 1;
         // Keeps Pelion from loading an interstitial; otherwise its "HandleInterstitialLoaded"
         // toast would join the list, as in the row above.
         w.pelion.settings().fill = 0;
         w.start();
         w.world.step();
         w.mark();
         w.world.runFor(3.1);
       },
       {{"Vantor ad s ready ", S},
        {"Vantor ad s ready ", S},
        {"Vantor ad s ready ", S},
        {"Vantor Ads initializing in Coroutine before while loop enterance :True", S},
        {"Vantor Ads initialized in Coroutine :True", S}}},
      {"Android ids all present", [](AdsWorld& w) { ready(w).IsAndroidIdsareNull(); }, {{kIds, L}}},
      {"Pelion app id missing",
       [](AdsWorld& w) {
         // The id is cleared only after a complete start-up, so the one toast expected comes from
         // the direct call below and not from the start-up's own checks. The other missing-id rows
         // work the same way.
         auto& a = ready(w);
         a.PelionApp_Id_And.clear();
         a.IsAndroidIdsareNull();
       },
       {{"<color=red> Kindly assign Pelion_App_Id </color>", L}}},
      {"Pelion interstitial id missing",
       [](AdsWorld& w) {
         auto& a = ready(w);
         a.PelionInterStitial_Id_And.clear();
         a.IsAndroidIdsareNull();
       },
       {{"<color=red> Kindly assign Pelion_InterStitial_Id </color>", L}}},
      {"Pelion rewarded id missing",
       [](AdsWorld& w) {
         auto& a = ready(w);
         a.PelionRewardedVideo_Id_And.clear();
         a.IsAndroidIdsareNull();
       },
       {{"<color=red> Kindly assign Pelion_RewardedVideo_Id </color>", L}}},
      {"Vantor id missing",
       [](AdsWorld& w) {
         auto& a = ready(w);
         a.VantorAdsId_And.clear();
         a.IsAndroidIdsareNull();
       },
       {{"Kindly assign vantor ads IDS ", L}}},
      {"iOS ids all present",
       [](AdsWorld& w) { ready(w).IsIosIdsareNull(); },
       {{"Pelion and Vantor ids placed publically for IOS", L}}},
      {"iOS Pelion app id missing",
       [](AdsWorld& w) {
         // The world runs as Android in all rows, so the iOS check is reached by calling it
         // directly. It reads the separate _Ios ids, and its messages end in "for IOS".
         auto& a = ready(w);
         a.Pelion_App_Id_Ios.clear();
         a.IsIosIdsareNull();
       },
       {{"<color=red> Kindly assign Pelion_App_Id for IOS </color>", L}}},
      {"iOS Pelion interstitial id missing",
       [](AdsWorld& w) {
         auto& a = ready(w);
         a.Pelion_InterStitial_Id_Ios.clear();
         a.IsIosIdsareNull();
       },
       {{"<color=red> Kindly assign Pelion_InterStitial_Id for IOS </color>", L}}},
      {"iOS Pelion rewarded id missing",
       [](AdsWorld& w) {
         auto& a = ready(w);
         a.Pelion_RewardedVideo_Id_Ios.clear();
         a.IsIosIdsareNull();
       },
       {{"<color=red> Kindly assign Pelion_RewardedVideo_Id for IOS </color>", L}}},
      {"iOS Vantor id missing",
       [](AdsWorld& w) {
         auto& a = ready(w);
         a.VantorAdsId_Ios.clear();
         a.IsIosIdsareNull();
       },
       {{"Kindly assign vantor ads IDS for IOS ", L}}},
      {"Vantor not supported",
       [](AdsWorld& w) {
         // Set before the start, so the start-up meets the unsupported platform as well; its
         // toasts fall before the mark, and the one expected comes from the second call.
         w.vantor.setSupported(false);
         ready(w).InitializeVantor();
       },
       {{"Vantor Ads is not supported on the current runtime platform.", L}}},
      {"Vantor already initialised",
       [](AdsWorld& w) { ready(w).InitializeVantor(); },
       {{"Vantor Ads is already initialized.", S}}},
      {"Pelion interstitial not ready",
       [](AdsWorld& w) {
         // A fill of 0 leaves Pelion without an interstitial from the start. The request then
         // begins with the initialising notice before it reports that nothing is ready.
         w.pelion.settings().fill = 0;
         ready(w).CallPelionInterstitial();
       },
       {{"Pelion initilizating...:", S}, {"Pelion Interstitial  function is not ready", S}}},
      {"Vantor interstitial ready",
       [](AdsWorld& w) { ready(w).VantorInterstitial(); },
       {{"Interstitial ad function is called", S}}},
      {"Vantor interstitial not ready",
       [](AdsWorld& w) {
         // Empties this placement alone. The plain and the video interstitial are separate
         // placements, so each has its own not-ready row.
         w.vantor.setPlacementFill("interstitial", 0);
         ready(w).VantorInterstitial();
       },
       {{"Interstitial ad function not ready", S}}},
      {"Vantor video interstitial ready",
       [](AdsWorld& w) { ready(w).VantorInterstitial_Video(); },
       {{"video Interstitial ad function is called", S}}},
      {"Vantor video interstitial not ready",
       [](AdsWorld& w) {
         w.vantor.setPlacementFill("video", 0);
         ready(w).VantorInterstitial_Video();
       },
       {{"video Interstitial ad function not ready", S}}},
      {"Pelion first, Pelion loaded",
       [](AdsWorld& w) { ready(w).CallPelion_Vantor_Interstitial(); },
       {{"Pelion Interstitial ad Show.", S}}},
      {"Pelion first, Pelion not loaded",
       [](AdsWorld& w) {
         // Pelion has nothing to show, so the request passes to Vantor; the last toast is Vantor's
         // own and proves that the fallback was taken.
         w.pelion.settings().fill = 0;
         ready(w).CallPelion_Vantor_Interstitial();
       },
       {{"Pelion initilizating...:", S},
        {"Pelion Interstitial failed. Vantor Called", S},
        {"Interstitial ad function is called", S}}},
      {"Vantor first, Vantor ready",
       [](AdsWorld& w) { ready(w).CallVantor_Pelion_Interstitial(); },
       {{"Interstitial ad function is called", S}}},
      {"interstitials offline say nothing",
       [](AdsWorld& w) {
         // The adverts load while online and the connection drops afterwards, so the silence comes
         // from being offline and not from empty placements. Test mode is on here, yet all five
         // requests must show nothing.
         auto& a = ready(w);
         w.setOnline(false);
         a.CallPelion_Vantor_Interstitial();
         a.CallVantor_Pelion_Interstitial();
         a.CallPelionInterstitial();
         a.VantorInterstitial();
         a.VantorInterstitial_Video();
       },
       {}},
      {"a shown Vantor interstitial's notifications",
       [](AdsWorld& w) {
         ready(w).VantorInterstitial();
         // Long enough for the advert to start, finish and be replaced: the closing ready notice
         // belongs to the next advert.
         w.world.runFor(1.2);
       },
       {{"Interstitial ad function is called", S},
        {"Vantor ads get started", S},
        {"OnVantorAdsDidFinish Interstitial ad is called", S},
        {"Vantor ad s ready ", S}}},
      {"Vantor error",
       [](AdsWorld& w) {
         // Keeps Vantor's initialisation unanswered while the connection is cut below; the answer
         // then falls inside the run of 1 and arrives as an error.
         w.vantor.settings().latency = 0.5;
         w.start();
         w.setOnline(false);
         // Marked before any frame has run, which drops the toasts of the creation and keeps those
         // of the first frame.
         w.mark();
         w.world.runFor(1);
       },
       // The first frame comes after the connection is lost.
       {{kIds, L}, {kOffline, L}, {"Vantor ads got error", S}}},
      {"destruction",
       [](AdsWorld& w) {
         w.world.destroy(ready(w).object());
         w.world.step();
       },
       {{"All pelion functions are destroyed ", L}}},
      {"Vantor first video, Vantor ready",
       [](AdsWorld& w) { ready(w).CallVantor_Pelion_RewardeVideo(); },
       {{"Vantor RewardedVideo called", S}}},
      {"Vantor first video, Pelion loaded",
       [](AdsWorld& w) {
         // Only Vantor's rewarded placement is emptied, so Pelion's loaded video takes over. The
         // list ends with the fallback notice because Pelion shows its video without a toast of
         // its own.
         w.vantor.setPlacementFill("rewardedVideo", 0);
         ready(w).CallVantor_Pelion_RewardeVideo();
       },
       {{"Vantor RewardedVideo failed. Pelion Rewarded Called", S}}},
      {"Vantor first video, nothing ready",
       [](AdsWorld& w) {
         // With both networks empty the request runs through the whole chain: Pelion's
         // initialising notice comes before and after the fallback notice, and the last toast says
         // a video is being requested.
         w.vantor.setPlacementFill("rewardedVideo", 0);
         w.pelion.settings().fill = 0;
         ready(w).CallVantor_Pelion_RewardeVideo();
       },
       {{"Pelion initilizating...:", S},
        {"Vantor RewardedVideo failed. Pelion Rewarded Called", S},
        {"Pelion initilizating...:", S},
        {"Pelion RewardedVideo  function is not ready. Requesting", S}}},
      {"Pelion first video, Pelion loaded",
       [](AdsWorld& w) { ready(w).CallPelion_Vantor_RewardeVideo(); },
       {{"Pelion Rewarded Video Called", S}}},
      {"Pelion first video, Vantor ready",
       [](AdsWorld& w) {
         w.pelion.settings().fill = 0;
         ready(w).CallPelion_Vantor_RewardeVideo();
       },
       {{"Pelion initilizating...:", S},
        {"Pelion Rewarded Video failed. Vantor Rewarded Video Called", S},
        {"RewardedVideo ad function is called", S}}},
      {"Vantor video not ready",
       [](AdsWorld& w) {
         w.vantor.setPlacementFill("rewardedVideo", 0);
         ready(w).VantorRewrdedVideo();
       },
       {{"RewardedVideo  function is not ready", S}}},
      {"video requests offline, without test mode",
       [](AdsWorld& w) {
         // Test mode is off, so these four are messages for players. Each call gives one toast in
         // call order, and the direct Vantor request has a shorter text of its own.
         auto& a = ready(w, noTestMode);
         w.setOnline(false);
         a.CallVantor_Pelion_RewardeVideo();
         a.CallPelion_Vantor_RewardeVideo();
         a.CallPelionRewardedVideo();
         a.VantorRewrdedVideo();
       },
       {{kOffline, L}, {kOffline, L}, {kOffline, L}, {"Please Connect to Internet", L}}},
      {"a skipped Vantor video",
       [](AdsWorld& w) {
         // A skipped video still gives the finish notice, which a video watched to its end does
         // not give in this component.
         w.vantor.settings().viewer = ads::Viewer::Skip;
         ready(w).VantorRewrdedVideo();
         w.world.runFor(1.2);
       },
       {{"RewardedVideo ad function is called", S},
        {"Vantor ads get started", S},
        {"OnVantorAdsDidFinish rewardedVideo ad is called", S},
        {"Vantor ad s ready ", S}}},
      {"a failed Vantor video",
       [](AdsWorld& w) {
         // A failed video never shows the "get started" notice, but it gives the finish notice and
         // a new advert becomes ready.
         w.vantor.settings().viewer = ads::Viewer::Fail;
         ready(w).VantorRewrdedVideo();
         w.world.runFor(1.2);
       },
       {{"RewardedVideo ad function is called", S},
        {"OnVantorAdsDidFinish rewardedVideo ad is called", S},
        {"Vantor ad s ready ", S}}},
      {"a finished Vantor video has no notice",
       [](AdsWorld& w) {
         ready(w).VantorRewrdedVideo();
         w.world.runFor(1.2);
       },
       {{"RewardedVideo ad function is called", S},
        {"Vantor ads get started", S},
        {"Vantor ad s ready ", S}}},
  };
  return rows;
}

// VantorAds has its own wording, so texts must not be shared between the tables: its ready notice,
// for instance, lacks the trailing blank found in the other one.
const std::vector<Row>& vantorAdsRows() {
  static const std::vector<Row> rows{
      {"no game id",
       [](AdsWorld& w) {
         // The missing id is reported, but the initialisation is still tried, with no id in its
         // notice, and ends in the error toast.
         w.startVantorAds([](VantorAds& a) { a.VantorAdsId.clear(); });
         w.world.stepFrames(2);
       },
       {{"Kindly assign vantor ads IDS ", L},
        {"Vantor Ads :initializing ...", S},
        {"Vantor ads got error", S}}},
      {"init moment None",
       [](AdsWorld& w) {
         w.startVantorAds([](VantorAds& a) { a.vantorInitizeAt = InitializeVantorOn::None; });
         w.world.step();
       },
       {{"<color=red>Ads are not Initized due to Init Type is None </color>", L}}},
      {"offline start-up",
       [](AdsWorld& w) {
         w.setOnline(false);
         w.startVantorAds();
         w.world.step();
       },
       {{kOffline, L}, {kOffline, L}, {kOffline, L}}},
      {"default start-up",
       [](AdsWorld& w) {
         w.startVantorAds();
         w.world.stepFrames(3);
       },
       {{"Vantor Ads :2000001initializing ...", S},
        {"Vantor ad s ready", S},
        {"Vantor ad s ready", S},
        {"Vantor ad s ready", S}}},
      {"already initialised",
       [](AdsWorld& w) {
         auto& a = w.startVantorAds();
         // The same three frames as the default start-up, so its four toasts are all out before
         // the mark.
         w.world.stepFrames(3);
         w.mark();
         a.InitializeVantor();
       },
       {{"Vantor Ads is already initialized.", S}}},
      {"video request offline",
       [](AdsWorld& w) {
         // The text matches the other component's direct Vantor request, but here the toast is
         // short, not long.
         auto& a = w.startVantorAds();
         w.world.stepFrames(3);
         w.setOnline(false);
         w.mark();
         a.VantorRewrdedVideo();
       },
       {{"Please Connect to Internet", S}}},
      {"video not ready and no start on demand",
       [](AdsWorld& w) {
         // Vantor is never initialised here. The three requests must report that nothing is ready
         // and must not start the network themselves, which would add an initialising toast.
         auto& a = w.startVantorAds([](VantorAds& v) { v.vantorInitizeAt = InitializeVantorOn::None; });
         w.mark();
         a.VantorRewrdedVideo();
         a.VantorInterstitial();
         a.VantorInterstitial_Video();
       },
       {{"RewardedVideo  function is not ready", S},
        {"Interstitial ad function not ready", S},
        {"video Interstitial ad function not ready", S}}},
      {"a finished video",
       [](AdsWorld& w) {
         // Unlike PelionVantorAds, this component announces the reward and also gives the finish
         // notice for a video watched to its end.
         auto& a = w.startVantorAds();
         w.world.stepFrames(3);
         w.mark();
         a.VantorRewrdedVideo();
         w.world.runFor(1.2);
       },
       {{"RewardedVideo ad function is called", S},
        {"Vantor ads get started", S},
        {"Your Reward Successfully added you Reward Account", S},
        {"OnVantorAdsDidFinish rewardedVideo ad is called", S},
        {"Vantor ad s ready", S}}},
      {"a shown interstitial",
       [](AdsWorld& w) {
         auto& a = w.startVantorAds();
         w.world.stepFrames(3);
         w.mark();
         // Both requests are made before a frame passes, so their two notices come first. The list
         // then holds one start notice and two finish notices.
         a.VantorInterstitial();
         a.VantorInterstitial_Video();
         w.world.runFor(1.2);
       },
       {{"Interstitial ad function is called", S},
        {"video Interstitial ad function is called", S},
        {"Vantor ads get started", S},
        {"OnVantorAdsDidFinish Interstitial ad is called", S},
        {"OnVantorAdsDidFinish Interstitial ad is called", S},
        {"Vantor ad s ready", S}}},
  };
  return rows;
}

void check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // Puts the row's name into each failure message, since all rows run inside one test.
    SCOPED_TRACE(row.name);
    AdsWorld w(/*android=*/true);
    row.run(w);
    const Toasts got = w.toasts();
    // Does not stop the row: the toasts both lists have are still compared, which shows where they
    // part.
    EXPECT_EQ(got.size(), row.expected.size());
    // Stops at the shorter list. With 3 toasts received and 4 expected, the size check fails and
    // toasts 0 to 2 are compared without reading past either end.
    for (size_t i = 0; i < std::min(got.size(), row.expected.size()); ++i) {
      EXPECT_EQ(got[i].text, row.expected[i].text) << "toast " << i;
      EXPECT_EQ(got[i].isLong, row.expected[i].isLong) << "toast " << i << ": " << got[i].text;
    }
  }
}

TEST(AdTexts, PelionVantorAdsShowsEachMessageWordForWord) {
  check(pelionVantorRows());
}

TEST(AdTexts, VantorAdsShowsEachMessageWordForWord) {
  check(vantorAdsRows());
}

}  // namespace
