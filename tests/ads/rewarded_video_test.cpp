/*
 * Runs the rewarded video operations of PelionVantorAds and VantorAds against simulated networks
 * and checks which network shows a video, what happens without one, and what follows when it ends.
 * The request tests, and several event tests, first call prepare, which brings a world into one of
 * five states and marks the log, so that later log checks start from a known point. Time moves
 * only through step and runFor, so a load or a finished video takes effect once the test advances
 * the world. The last tests cover VantorAds: when it registers, when it initialises and how
 * consent is sent.
 */
#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "profile/keys.h"

using testing_support::AdsWorld;

namespace {

// A failing row names its state by number in this order, from 0 for Nothing to 4 for Offline.
enum class State { Nothing, PelionOnly, VantorOnly, Both, Offline };

// Started with both networks answering, then brought into `state`. Pelion has loaded once, so it counts
// as started whether or not a video is loaded now.
PelionVantorAds& prepare(AdsWorld& w, State state) {
  // Offline counts as ready on both networks: the videos are loaded first and the connection is
  // cut afterwards. A refused request is then due to the connection and not to a missing video.
  const bool vantorReady = state == State::VantorOnly || state == State::Both || state == State::Offline;
  const bool pelionLoaded = state == State::PelionOnly || state == State::Both || state == State::Offline;
  // Set before the start so that this placement gets no video at all. Pelion's fill is cut later
  // instead, because Pelion has to load once first.
  if (!vantorReady) w.vantor.setPlacementFill("rewardedVideo", 0);
  PelionVantorAds& ads = w.start();
  w.world.runFor(0.2);
  if (!pelionLoaded) {
    // The loaded video is watched and the next one is not filled.
    w.pelion.settings().fill = 0;
    w.nets.pelion().rewardBasedVideo().show();
    // Long enough for the video to end and for the reload that follows its closing to come back
    // empty.
    w.world.runFor(1.2);
  }
  if (state == State::Offline) w.setOnline(false);
  // Cleared last, since the video watched above may have touched the flag. A true value afterwards
  // then comes from the operation under test.
  ads.rewardvideo = false;
  w.mark();
  return ads;
}

TEST(RewardedVideoRequests, EachOperationPicksItsNetworkAndFallback) {
  struct Case {
    const char* op;
    State state;
    const char* shown;  // the network showing a video afterwards, "" for none
    bool rewardvideo;
    int requested;  // Pelion video loads asked for
  };
  // VP prefers Vantor and falls back to Pelion, PV does the reverse, and P and V stay with their
  // one network. A Pelion load is requested when an online operation looks for a Pelion video and
  // finds none, so PV in VantorOnly shows Vantor's video and still requests 1. The flag differs
  // too: VP leaves rewardvideo false when Vantor shows the video, while PV and V set it.
  constexpr const char* VP = "CallVantor_Pelion_RewardeVideo";
  constexpr const char* PV = "CallPelion_Vantor_RewardeVideo";
  constexpr const char* P = "CallPelionRewardedVideo";
  constexpr const char* V = "VantorRewrdedVideo";
  const std::vector<Case> cases{
      {VP, State::Both, "Vantor", false, 0},      {VP, State::VantorOnly, "Vantor", false, 0},
      {VP, State::PelionOnly, "Pelion", true, 0}, {VP, State::Nothing, "", false, 1},
      {VP, State::Offline, "", false, 0},         {PV, State::Both, "Pelion", true, 0},
      {PV, State::PelionOnly, "Pelion", true, 0}, {PV, State::VantorOnly, "Vantor", true, 1},
      {PV, State::Nothing, "", false, 1},         {PV, State::Offline, "", false, 0},
      {P, State::Both, "Pelion", true, 0},        {P, State::PelionOnly, "Pelion", true, 0},
      {P, State::VantorOnly, "", false, 1},       {P, State::Nothing, "", false, 1},
      {P, State::Offline, "", false, 0},          {V, State::Both, "Vantor", true, 0},
      {V, State::VantorOnly, "Vantor", true, 0},  {V, State::PelionOnly, "", false, 0},
      {V, State::Nothing, "", false, 0},          {V, State::Offline, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " in state " + std::to_string(static_cast<int>(c.state)));
    AdsWorld w;
    PelionVantorAds& ads = prepare(w, c.state);
    // Preparation has already asked for loads, so the count is taken here and just the difference
    // is compared.
    const int loads = w.pelion.counts().rewardedLoads;
    ASSERT_TRUE(ads.invoke(c.op));
    const auto screen = w.nets.advertsOnScreen();
    // A fallback must replace the first choice, not add a second advert on top of it.
    EXPECT_LE(screen.size(), 1u);
    EXPECT_EQ(screen.empty() ? "" : screen[0].network, c.shown);
    if (!screen.empty()) {
      EXPECT_EQ(screen[0].kind, c.shown == std::string("Vantor") ? "rewardedVideo" : "rewarded video");
    }
    EXPECT_EQ(ads.rewardvideo, c.rewardvideo);
    EXPECT_EQ(w.pelion.counts().rewardedLoads - loads, c.requested);
    // Still the one call from the start: an operation that finds no Pelion video asks for a load
    // and does not initialise Pelion again.
    EXPECT_EQ(w.pelion.counts().initializeCalls, 1);
    if (c.state == State::Offline) {
      const char* toast =
          c.op == V ? "Please Connect to Internet" : "Internet not Available. Please Connect to Internet";
      // The whole log is compared, so an offline request must end at its toast. VantorRewrdedVideo
      // has a shorter text than the other three operations.
      EXPECT_EQ(w.logLines(), std::vector<std::string>{toast});
    }
  }
}

// The two keys stand for a shop pack waiting for its video, and a grant would set Bullet back to
// 0. The 2 seconds give a video shown by mistake time to finish and run the dispatch, so the
// unchanged values mean something.
TEST(RewardedVideoRequests, AShopRegistrationStaysPendingWhenOffline) {
  AdsWorld w;
  PelionVantorAds& ads = prepare(w, State::Offline);
  w.world.prefs().setInt(profile::keys::BulletPackID, 2);
  w.world.prefs().setInt(profile::keys::Bullet, 1);
  ads.CallVantor_Pelion_RewardeVideo();
  w.world.runFor(2);
  EXPECT_EQ(w.world.prefs().getInt(profile::keys::Bullet, 0), 1);
  EXPECT_EQ(w.world.prefs().getInt(profile::keys::BulletPackID, 0), 2);
  EXPECT_EQ(w.count("reward dispatch after a Vantor video") + w.count("reward dispatch after a Pelion video"),
            0u);
}

TEST(RewardedVideoRequests, NothingReadyRequestsAPelionVideoThatTheNextRequestShows) {
  AdsWorld w;
  PelionVantorAds& ads = prepare(w, State::Nothing);
  ads.CallVantor_Pelion_RewardeVideo();
  EXPECT_TRUE(w.nets.advertsOnScreen().empty());
  w.pelion.settings().fill = 1;
  w.world.step();
  // The load asked for before the fill came back is answered now; ask again.
  ads.CallVantor_Pelion_RewardeVideo();
  // Answers the second request's load, the first one made with the fill back at 1. The third
  // request therefore finds a video and can show it.
  w.world.step();
  ads.CallVantor_Pelion_RewardeVideo();
  ASSERT_EQ(w.nets.advertsOnScreen().size(), 1u);
  EXPECT_EQ(w.nets.advertsOnScreen()[0].network, "Pelion");
}

// Every further InitializePelion adds another set of handlers to the same video object. One
// watched video then runs the dispatch once per set, so 1 extra initialisation gives 2 dispatches.
// Closing early runs no dispatch but still reloads.
TEST(RewardedVideoEvents, PelionRunsTheDispatchOncePerHandlerSetAndReloadsOnClose) {
  struct Case {
    const char* name;
    ads::Viewer viewer;
    int extraInitialisations;
    size_t dispatches;
  };
  for (const Case& c : {Case{"closed without the reward", ads::Viewer::Close, 0, 0},
                        Case{"watched to the end", ads::Viewer::Finish, 0, 1},
                        Case{"handlers added twice", ads::Viewer::Finish, 1, 2}}) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    w.pelion.settings().viewer = c.viewer;
    PelionVantorAds& ads = prepare(w, State::PelionOnly);
    for (int i = 0; i < c.extraInitialisations; ++i) ads.InitializePelion();
    w.world.step();
    w.mark();
    ads.CallPelionRewardedVideo();
    EXPECT_TRUE(ads.rewardvideo);
    // Read after the video is shown, so that just the loads requested on closing are counted: 1
    // with one handler set, 1 + 1 = 2 with two.
    const int loads = w.pelion.counts().rewardedLoads;
    w.world.runFor(1.1);
    EXPECT_EQ(w.count("reward dispatch after a Pelion video"), c.dispatches);
    // The closed handler asks for the next video at once, once per handler set.
    EXPECT_EQ(w.pelion.counts().rewardedLoads - loads, 1 + c.extraInitialisations);
    w.world.step();
    EXPECT_TRUE(w.nets.pelion().rewardBasedVideo().isLoaded());
  }
}

// Only a finished video on the rewardedVideo placement reaches the dispatch. A skipped or failed
// one, and a finished interstitial, end in a line that names the placement instead. The logs are
// compared in full, which also fixes the order: the placement id comes before the outcome, and the
// ready line comes last.
TEST(RewardedVideoEvents, VantorFinishNotificationsByPlacementAndResult) {
  struct Case {
    const char* name;
    const char* op;
    ads::Viewer viewer;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases{
      {"finished video",
       "VantorRewrdedVideo",
       ads::Viewer::Finish,
       {"RewardedVideo ad function is called", "Vantor ads get started", "rewardedVideo",
        "reward dispatch after a Vantor video", "Vantor ad s ready "}},
      {"skipped video",
       "VantorRewrdedVideo",
       ads::Viewer::Skip,
       {"RewardedVideo ad function is called", "Vantor ads get started", "rewardedVideo",
        "OnVantorAdsDidFinish rewardedVideo ad is called", "Vantor ad s ready "}},
      {"failed video",
       "VantorRewrdedVideo",
       ads::Viewer::Fail,
       {"RewardedVideo ad function is called", "rewardedVideo", "The ad did not finish due to an error.",
        "OnVantorAdsDidFinish rewardedVideo ad is called", "Vantor ad s ready "}},
      {"finished interstitial",
       "VantorInterstitial",
       ads::Viewer::Finish,
       {"Interstitial ad function is called", "Vantor ads get started", "interstitial",
        "OnVantorAdsDidFinish Interstitial ad is called", "Vantor ad s ready "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    w.vantor.settings().viewer = c.viewer;
    PelionVantorAds& ads = prepare(w, State::Both);
    ASSERT_TRUE(ads.invoke(c.op));
    w.world.runFor(1.2);
    EXPECT_EQ(w.logLines(), c.log);
    // The comparison above sees texts alone, so the level of the error line is checked here. Rows
    // without that line pass through untouched.
    for (const auto& line : w.world.log().memory().lines()) {
      if (line.text == "The ad did not finish due to an error.") {
        EXPECT_EQ(line.level, engine::LogLevel::Warning);
      }
    }
  }
}

TEST(RewardedVideoEvents, VantorAdsBesidePelionVantorAdsBothHearOneFinishedVideo) {
  AdsWorld w;
  w.vantor.settings().latency = 0.5;  // so that VantorAds, on its first frame, still registers
  VantorAds& single = w.startVantorAds({}, /*withPelionVantorAds=*/true);
  w.world.runFor(1.2);
  PelionVantorAds& ads = *w.world.findShared<PelionVantorAds>();
  EXPECT_EQ(w.vantor.listenerCount(), 2u);
  EXPECT_TRUE(w.vantor.isListening(single));
  w.mark();
  ads.CallVantor_Pelion_RewardeVideo();
  w.world.runFor(6);
  // Both components are listeners, yet the single video must lead to one dispatch and one payment.
  // A second payment would take Cash past 500 and repeat the reward line.
  EXPECT_EQ(w.count("reward dispatch after a Vantor video"), 1u);
  EXPECT_EQ(w.world.prefs().getInt(profile::keys::Cash, 0), 500);
  EXPECT_EQ(w.count("Your Reward Successfully added you Reward Account"), 1u);
  EXPECT_EQ(w.count("rewardedVideo"), 2u);  // each writes the placement id
  EXPECT_EQ(w.count("0"), 1u);              // "Cash" before and after
  EXPECT_EQ(w.count("500"), 1u);
}

TEST(VantorAdsComponent, ActivationMomentRegistersUntilVantorIsInitialised) {
  AdsWorld w;
  // Keeps Vantor uninitialised while the object is switched off and on below. The later run of 1
  // second passes this delay, so the last activation meets an initialised Vantor, which adds
  // neither a listener nor an initialise call.
  w.vantor.settings().latency = 0.5;
  VantorAds& ads = w.startVantorAds([](VantorAds& a) { a.vantorInitizeAt = InitializeVantorOn::Activation; });
  EXPECT_TRUE(w.vantor.isListening(ads));
  EXPECT_EQ(w.vantor.initializeCalls().size(), 1u);
  ads.object().setActive(false);
  EXPECT_FALSE(w.vantor.isListening(ads));
  ads.object().setActive(true);  // Vantor still uninitialised: registers and initialises again
  EXPECT_TRUE(w.vantor.isListening(ads));
  EXPECT_EQ(w.vantor.initializeCalls().size(), 2u);
  w.world.runFor(1);
  ads.object().setActive(false);
  w.mark();
  ads.object().setActive(true);
  EXPECT_EQ(w.logLines(), std::vector<std::string>{"Vantor Ads is already initialized."});
  EXPECT_FALSE(w.vantor.isListening(ads));
  EXPECT_EQ(w.vantor.initializeCalls().size(), 2u);
}

// Consent given at creation does not depend on a connection: the privacy entry is sent and
// AdsAccept is stored although Vantor is not initialised. The toast being the first log line shows
// that consent itself logs nothing before it.
TEST(VantorAdsComponent, ConsentAtCreationComesBeforeTheConnectivityTest) {
  AdsWorld w;
  w.setOnline(false);
  w.startVantorAds([](VantorAds& a) { a.AcceptGDPRPVCOnAwake = true; });
  ASSERT_EQ(w.vantor.metaData().size(), 1u);
  EXPECT_EQ(w.vantor.metaData()[0].category(), "privacy");
  EXPECT_EQ(w.world.prefs().getInt(profile::keys::AdsAccept, 0), 1);
  EXPECT_EQ(w.logLines().front(), "Internet not Available. Please Connect to Internet");
  EXPECT_TRUE(w.vantor.initializeCalls().empty());
}

// With the moment set to None, showing an advert neither initialises Vantor nor queues a show for
// later. AcceptGDPR works all the same and sends two entries, gdpr before privacy.
TEST(VantorAdsComponent, OperationsNeverStartVantorOnDemand) {
  AdsWorld w;
  VantorAds& ads = w.startVantorAds([](VantorAds& a) { a.vantorInitizeAt = InitializeVantorOn::None; });
  w.world.step();
  ads.VantorRewrdedVideo();
  ads.VantorInterstitial();
  ads.VantorInterstitial_Video();
  EXPECT_TRUE(w.vantor.initializeCalls().empty());
  EXPECT_TRUE(w.vantor.shows().empty());
  ads.AcceptGDPR();
  ASSERT_EQ(w.vantor.metaData().size(), 2u);
  EXPECT_EQ(w.vantor.metaData()[0].category(), "gdpr");
  EXPECT_EQ(w.vantor.metaData()[1].category(), "privacy");
}

}  // namespace
