/*
 * Runs the PelionVantorAds component in simulated worlds and checks what it asks of the two
 * networks at start-up, as the shared instance, for interstitials and for consent, and how it
 * loads scenes. A typical test configures and starts the component, moves the world on with step
 * or runFor, and compares the simulators' records. Order matters throughout: start runs creation
 * and activation but not the first frame, and even at latency 0 the networks' answers arrive only
 * as the world moves on.
 */
#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "profile/keys.h"

using testing_support::AdsWorld;

namespace {

constexpr double kFrame = 1.0 / 60;

TEST(PelionVantorAdsStartUp, DefaultsStartVantorAtCreationAndPelionOnTheFirstFrame) {
  AdsWorld w;
  // Half a second keeps Vantor unanswered at first, yet leaves it initialised well before the
  // retry looks at 3 s.
  w.vantor.settings().latency = 0.5;
  PelionVantorAds& ads = w.start([](PelionVantorAds& a) {
    a.vantorInitOn = InitVantorOn::Creation;  // the component's own defaults, restated for the reader
    a.pelionInitOn = InitPelionOn::FirstFrame;
  });
  EXPECT_EQ(w.world.findShared<PelionVantorAds>(), &ads);
  ASSERT_EQ(w.vantor.initializeCalls().size(), 1u);
  EXPECT_EQ(w.vantor.initializeCalls()[0].gameId, "1000001");
  EXPECT_TRUE(w.vantor.isListening(ads));
  // Loading the scene has run creation and activation, but no frame has passed, so a first-frame
  // start has not happened yet.
  EXPECT_EQ(w.pelion.counts().initializeCalls, 0);
  w.world.step();
  EXPECT_EQ(w.pelion.initializedWith(), std::vector<std::string>{"app-and"});
  // Starting Pelion also asks for one interstitial and one rewarded video within the same frame.
  EXPECT_EQ(w.pelion.counts().interstitialLoads, 1);
  EXPECT_EQ(w.pelion.rewardedLoadUnits(), std::vector<std::string>{"rewarded-and"});
  for (const auto& request : w.pelion.requests()) {  // the default request: nothing targeted
    EXPECT_TRUE(request.keywords.empty());
    EXPECT_TRUE(request.testDevices.empty());
    EXPECT_FALSE(request.targeted);
  }
  // Vantor answers at 0.5 s, so the retry that looks at 3 s finds it initialised and stops.
  w.world.runFor(3.1);
  EXPECT_TRUE(ads.isPelionInit);
  EXPECT_EQ(w.vantor.initializeCalls().size(), 1u);
  // The counter counts retries, not looks: the one look found Vantor initialised, so it stays at
  // 0.
  EXPECT_EQ(ads.counter, 0);
  EXPECT_EQ(w.count("Vantor Ads initialized in Coroutine :True"), 1u);
}

TEST(PelionVantorAdsStartUp, VantorIsRetriedInRealSecondsSixTimesAtMost) {
  // At scale 0 game time stands still, so a wait measured in game time would not end. Expecting
  // the same call times at both scales shows that the wait runs on real time.
  for (float scale : {1.f, 0.f}) {
    SCOPED_TRACE(scale);
    AdsWorld w;
    w.vantor.settings().latency = 1000;  // never answers in this test
    w.world.time().setScale(scale);
    PelionVantorAds& ads = w.start();
    w.world.step();  // the first frame, at one frame's time
    // The last retry is due at about 13 s. If the retries had no limit, more would follow at about
    // 15, 17 and 19 s and the size check would fail.
    w.world.runFor(20);
    const auto& calls = w.vantor.initializeCalls();
    ASSERT_EQ(calls.size(), 7u);  // once at creation, then six retries
    EXPECT_NEAR(calls[0].realTime, 0, 1e-9);
    for (size_t i = 1; i < calls.size(); ++i) {
      // The wait starts on the first frame, lasts 3 s, then repeats every 2 s: for i = 3 that is
      // 1/60 + 3 + 4, about 7.02 s. One frame of slack is allowed because a retry can happen only
      // on a frame.
      EXPECT_NEAR(calls[i].realTime, kFrame + 3 + 2.0 * static_cast<double>(i - 1), kFrame + 1e-6) << i;
      EXPECT_EQ(calls[i].gameId, "1000001");
    }
    EXPECT_EQ(ads.counter, 6);
    EXPECT_EQ(w.vantor.listenerCount(), 1u);  // the retries do not register the listener
    EXPECT_EQ(w.count("Vantor Ads initialized in Coroutine :False"), 1u);
  }
}

TEST(PelionVantorAdsStartUp, BothMomentsNoneLeaveVantorToTheRetryWithoutItsListener) {
  AdsWorld w;
  PelionVantorAds& ads = w.start([](PelionVantorAds& a) {
    a.pelionInitOn = InitPelionOn::None;
    a.vantorInitOn = InitVantorOn::None;
  });
  w.world.step();
  EXPECT_TRUE(w.vantor.initializeCalls().empty());
  // Just past the retry's first look at 3 s, which here is the sole thing that starts Vantor.
  w.world.runFor(3.1);
  ASSERT_EQ(w.vantor.initializeCalls().size(), 1u);
  EXPECT_TRUE(w.nets.vantor().isInitialized());
  EXPECT_EQ(w.vantor.listenerCount(), 0u);
  // A finished video reaches no one, and the on-demand start no longer registers (Vantor is initialised).
  ads.VantorRewrdedVideo();
  // Leaves out lines written by the call itself, so the counts below cover what the end of the
  // video brings.
  w.mark();
  // Long enough for the one-second video to finish.
  w.world.runFor(1.2);
  EXPECT_EQ(w.count("reward dispatch after a Vantor video"), 0u);
  EXPECT_EQ(w.count("rewardedVideo"), 0u);
  EXPECT_EQ(w.pelion.counts().initializeCalls, 0);
}

TEST(PelionVantorAdsStartUp, OfflineAtLaunchThenOnlineStartsBothOnTheFirstInterstitialCall) {
  AdsWorld w;
  w.setOnline(false);
  PelionVantorAds& ads = w.start();
  // Runs past the 3 s look, to show that the retry does not start Vantor while offline either.
  w.world.runFor(4);
  EXPECT_EQ(w.pelion.counts().initializeCalls, 0);
  EXPECT_TRUE(w.vantor.initializeCalls().empty());
  w.setOnline(true);
  ads.CallPelion_Vantor_Interstitial();
  EXPECT_EQ(w.pelion.counts().initializeCalls, 1);
  // Once by the call itself and once more by its Vantor fallback, Vantor not having answered yet.
  EXPECT_EQ(w.vantor.initializeCalls().size(), 2u);
  // The networks have been asked but no time has passed, so nothing is loaded and neither has an
  // advert to show.
  EXPECT_TRUE(w.nets.advertsOnScreen().empty());
  EXPECT_TRUE(w.vantor.shows().empty());
  // Gives the answers time to arrive, so the second call finds a loaded Pelion interstitial.
  w.world.runFor(0.2);
  ads.CallPelion_Vantor_Interstitial();
  ASSERT_EQ(w.nets.advertsOnScreen().size(), 1u);
  EXPECT_EQ(w.nets.advertsOnScreen()[0].network, "Pelion");
  EXPECT_EQ(w.nets.advertsOnScreen()[0].unit, "interstitial-and");
}

// Takes the four Android ids in turn through a pointer to member, so one body covers them all.
TEST(PelionVantorAdsStartUp, TheStartUpStopsAtAMissingAndroidId) {
  using Field = std::string PelionVantorAds::*;
  for (Field missing : {&PelionVantorAds::PelionApp_Id_And, &PelionVantorAds::PelionInterStitial_Id_And,
                        &PelionVantorAds::PelionRewardedVideo_Id_And, &PelionVantorAds::VantorAdsId_And}) {
    AdsWorld w;
    PelionVantorAds& ads = w.start([missing](PelionVantorAds& a) {
      a.*missing = "";
      // With these two moments, both start-ups are due before start returns, without waiting for a
      // frame.
      a.pelionInitOn = InitPelionOn::Creation;
      a.vantorInitOn = InitVantorOn::Activation;
    });
    // Longer than the roughly 13 s that a full run of retries would take.
    w.world.runFor(20);
    // Both networks are checked for every id: a missing Vantor id also holds back Pelion, and a
    // missing Pelion id holds back Vantor.
    EXPECT_EQ(w.pelion.counts().initializeCalls, 0);
    EXPECT_TRUE(w.vantor.initializeCalls().empty());
    EXPECT_EQ(ads.counter, 0);  // no retry either
  }
}

TEST(PelionVantorAdsStartUp, ActivationMomentStartsTheNetworksOnEveryActivation) {
  AdsWorld w;
  // Keeps Vantor from becoming initialised, so the second activation still has a reason to ask it
  // again.
  w.vantor.settings().latency = 1000;
  PelionVantorAds& ads = w.start([](PelionVantorAds& a) {
    a.pelionInitOn = InitPelionOn::Activation;
    a.vantorInitOn = InitVantorOn::Activation;
  });
  EXPECT_EQ(w.pelion.counts().initializeCalls, 1);
  EXPECT_EQ(w.vantor.initializeCalls().size(), 1u);
  // Switching off and on runs activation again at once, so the counts rise without a step.
  ads.object().setActive(false);
  ads.object().setActive(true);
  EXPECT_EQ(w.pelion.counts().initializeCalls, 2);
  EXPECT_EQ(w.vantor.initializeCalls().size(), 2u);
}

TEST(PelionVantorAdsStartUp, UnitIdsReachPelionWithoutSurroundingBlanks) {
  AdsWorld w;
  PelionVantorAds& ads = w.start([](PelionVantorAds& a) {
    // Spaces, a tab and a line break stand at the ends, and the ids must reach the network without
    // them.
    a.PelionInterStitial_Id_And = " \tinterstitial-and  ";
    a.PelionRewardedVideo_Id_And = "\nrewarded-and ";
  });
  w.world.runFor(0.2);
  EXPECT_EQ(w.pelion.rewardedLoadUnits(), std::vector<std::string>{"rewarded-and"});
  ads.CallPelionInterstitial();
  ASSERT_EQ(w.nets.advertsOnScreen().size(), 1u);
  EXPECT_EQ(w.nets.advertsOnScreen()[0].unit, "interstitial-and");
}

TEST(PelionVantorAdsSharedInstance, ALaterCopyRunsItsCreationAndGoesAtTheEndOfTheFrame) {
  struct Case {
    bool copyDontDestroyOnload;
    size_t liveAfter;
  };
  // A copy marked to survive loads removes itself when a shared instance exists, leaving 1; an
  // unmarked copy stays beside it, leaving 2.
  for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
    SCOPED_TRACE(c.copyDontDestroyOnload);
    AdsWorld w;
    PelionVantorAds& kept = w.start();
    w.world.runFor(0.2);
    auto& rewarded = w.nets.pelion().rewardBasedVideo();
    EXPECT_EQ(rewarded.onAdRewarded.size(), 1u);
    w.addScene(1, [&c](PelionVantorAds& a) {
      // Starting at creation makes the copy's start-up visible right after the load, before the
      // step in which it may go.
      a.pelionInitOn = InitPelionOn::Creation;
      a.dontDestroyOnload = c.copyDontDestroyOnload;
    });
    w.world.loadNow(1);
    EXPECT_EQ(w.pelion.counts().initializeCalls, 2);  // the copy's creation ran
    // Each component that starts Pelion adds its own reward handler: one from the kept instance
    // and one from the copy.
    EXPECT_EQ(rewarded.onAdRewarded.size(), 2u);
    w.world.step();
    EXPECT_EQ(w.world.findShared<PelionVantorAds>(), &kept);
    EXPECT_EQ(w.world.instancesOf(engine::typeInfo<PelionVantorAds>()).size(), c.liveAfter);
    // A copy that went took its handlers with it.
    EXPECT_EQ(rewarded.onAdRewarded.size(), c.liveAfter);
  }
}

TEST(PelionVantorAdsSharedInstance, TheNextCopyTakesOverOnceTheSharedOneIsGone) {
  AdsWorld w;
  // Not surviving loads, this instance goes when scene 1 is loaded, which leaves the shared place
  // free for the next copy.
  w.start([](PelionVantorAds& a) { a.dontDestroyOnload = false; });
  w.addScene(1, {});
  w.world.loadNow(1);
  PelionVantorAds* second = w.world.find("Ads")->get<PelionVantorAds>();
  EXPECT_EQ(w.world.findShared<PelionVantorAds>(), second);
  // Builds scene 0 again with its stored configure, so a new unmarked copy appears beside the kept
  // one.
  w.world.loadNow(0);
  w.world.step();
  EXPECT_EQ(w.world.findShared<PelionVantorAds>(), second);  // kept across the load
  // Scene 0's copy is not marked to survive loads, so it does not remove itself either.
  EXPECT_EQ(w.world.instancesOf(engine::typeInfo<PelionVantorAds>()).size(), 2u);
}

TEST(PelionVantorAdsInterstitials, PelionNeverLoadingReinitialisesOnEveryCall) {
  AdsWorld w;
  // No Pelion advert loads, so Pelion does not come to count as started and the next call starts
  // it again.
  w.pelion.settings().fill = 0;
  PelionVantorAds& ads = w.start();
  w.world.runFor(0.2);
  auto& rewarded = w.nets.pelion().rewardBasedVideo();
  for (int call = 1; call <= 3; ++call) {
    SCOPED_TRACE(call);
    // A copy taken for each call. Handlers and requests add up from call to call, so the checks
    // below compare with the state just before.
    const auto before = w.pelion.counts();
    const size_t handlers = rewarded.onAdClosed.size();
    const size_t vantorShows = w.vantor.shows().size();
    ads.CallPelion_Vantor_Interstitial();
    EXPECT_EQ(w.pelion.counts().initializeCalls, before.initializeCalls + 1);
    EXPECT_EQ(rewarded.onAdClosed.size(), handlers + 1);
    EXPECT_EQ(w.pelion.counts().rewardedLoads, before.rewardedLoads + 1);
    // One interstitial comes with the new start of Pelion, the other from the request made because
    // none was loaded. Once Pelion counts as started, a call that finds none loaded creates just
    // the second.
    EXPECT_EQ(w.pelion.counts().interstitialsCreated, before.interstitialsCreated + 2);
    EXPECT_EQ(w.vantor.shows().size(), vantorShows + 1);
    EXPECT_EQ(w.vantor.shows().back(), "interstitial");
    EXPECT_FALSE(ads.isPelionInit);
    w.world.runFor(1.2);  // Vantor's advert ends and its placement loads again
  }
}

TEST(PelionVantorAdsInterstitials, TwoCallsWhileOneIsLoadedShowPelionThenVantor) {
  AdsWorld w;
  PelionVantorAds& ads = w.start();
  w.world.runFor(0.2);
  ASSERT_TRUE(ads.isPelionInit);
  const int created = w.pelion.counts().interstitialsCreated;
  // Uses up the loaded interstitial and asks for no replacement, which is why created stays the
  // same.
  ads.CallPelion_Vantor_Interstitial();
  EXPECT_EQ(w.pelion.counts().interstitialShows, 1);
  EXPECT_TRUE(w.vantor.shows().empty());
  EXPECT_EQ(w.pelion.counts().interstitialsCreated, created);
  // No time passes between the calls. With none loaded now, this one falls back to Vantor and asks
  // Pelion for a single new interstitial.
  ads.CallPelion_Vantor_Interstitial();
  EXPECT_EQ(w.pelion.counts().interstitialShows, 1);
  EXPECT_EQ(w.vantor.shows(), std::vector<std::string>{"interstitial"});
  EXPECT_EQ(w.pelion.counts().interstitialsCreated, created + 1);
  EXPECT_EQ(w.pelion.counts().initializeCalls, 1);
}

TEST(PelionVantorAdsInterstitials, EachOperationPicksItsNetworkAndFallback) {
  struct Case {
    const char* op;
    bool pelionLoaded;
    bool vantorReady;
    const char* shown;  // "Pelion", "Vantor" or ""
    int requested;      // new Pelion interstitials
  };
  // A new Pelion interstitial is requested just where the operation turns to Pelion and finds none
  // loaded. CallVantor_Pelion_Interstitial with Vantor ready does not get that far, and
  // VantorInterstitial does not turn to Pelion even when it has nothing to show.
  const std::vector<Case> cases{
      {"CallPelion_Vantor_Interstitial", true, true, "Pelion", 0},
      {"CallPelion_Vantor_Interstitial", false, true, "Vantor", 1},
      {"CallPelion_Vantor_Interstitial", false, false, "", 1},
      {"CallVantor_Pelion_Interstitial", true, true, "Vantor", 0},
      {"CallVantor_Pelion_Interstitial", true, false, "Pelion", 0},
      {"CallVantor_Pelion_Interstitial", false, false, "", 1},
      {"CallPelionInterstitial", true, true, "Pelion", 0},
      {"CallPelionInterstitial", false, true, "", 1},
      {"VantorInterstitial", true, true, "Vantor", 0},
      {"VantorInterstitial", true, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + (c.pelionLoaded ? " pelion" : "") + (c.vantorReady ? " vantor" : ""));
    AdsWorld w;
    // Set before start, because the placement loads once Vantor is initialised.
    if (!c.vantorReady) w.vantor.setPlacementFill("interstitial", 0);
    PelionVantorAds& ads = w.start();
    w.world.runFor(0.2);
    if (!c.pelionLoaded) ads.interstitial->destroy();  // loaded once, so Pelion counts as started
    // Counted after start-up and the destroy, so the difference is what the operation alone
    // requested.
    const int created = w.pelion.counts().interstitialsCreated;
    ASSERT_TRUE(ads.invoke(c.op));
    const auto screen = w.nets.advertsOnScreen();
    EXPECT_EQ(screen.empty() ? "" : screen[0].network, c.shown);
    EXPECT_LE(screen.size(), 1u);
    EXPECT_EQ(w.pelion.counts().interstitialsCreated - created, c.requested);
    EXPECT_EQ(w.pelion.counts().initializeCalls, 1);
  }
}

TEST(PelionVantorAdsInterstitials, VideoInterstitialAsksForVideoButShowsTheDefaultPlacement) {
  AdsWorld w;
  // Emptying one placement tells the two apart: the readiness check on "video" passes, while the
  // show goes to "interstitial", which has nothing loaded.
  w.vantor.setPlacementFill("interstitial", 0);
  PelionVantorAds& ads = w.start();
  w.world.runFor(0.2);
  ASSERT_TRUE(w.nets.vantor().isReady("video"));
  w.mark();
  ads.VantorInterstitial_Video();
  EXPECT_EQ(w.vantor.shows(), std::vector<std::string>{"interstitial"});
  w.world.step();
  // The default placement was not ready, so the network reports the show failed.
  EXPECT_EQ(w.count("interstitial"), 1u);
  EXPECT_EQ(w.count("The ad did not finish due to an error."), 1u);
}

TEST(PelionVantorAdsInterstitials, DestructionAndTheDestroyCallReleaseTheCurrentInterstitial) {
  AdsWorld w;
  PelionVantorAds& ads = w.start();
  w.world.runFor(0.2);
  ads.CallDestroyPelionInterstitial();
  EXPECT_EQ(w.pelion.counts().interstitialsDestroyed, 1);
  EXPECT_TRUE(ads.interstitial);  // the reference stays
  EXPECT_FALSE(ads.interstitial->isLoaded());
  // Gives the component a new interstitial to release when it is destroyed, so the total can go
  // from 1 to 2.
  ads.RequestPelionInterstitial();
  w.world.step();
  w.world.destroy(ads.object());
  // Destruction takes effect as the frame ends, so the checks wait for a step.
  w.world.step();
  EXPECT_EQ(w.pelion.counts().interstitialsDestroyed, 2);
  EXPECT_EQ(w.vantor.listenerCount(), 0u);
  EXPECT_EQ(w.world.findShared<PelionVantorAds>(), nullptr);
}

TEST(PelionVantorAdsConsent, RecordsGoToVantorInOrderAndAreStored) {
  struct Case {
    const char* name;
    bool onAwake;
    int storedBefore;
    bool online;
    const char* op;  // run after start-up, or nullptr
    std::vector<std::string> records;
  };
  // Accepting GDPR sends two records and CCPA one. At creation the record goes out only when asked
  // for, online and not yet accepted, and the last four cases vary one of these conditions at a
  // time.
  const std::vector<Case> cases{
      {"AcceptGDPR", false, 0, true, "AcceptGDPR", {"gdpr", "privacy"}},
      {"AcceptCCPA", false, 0, true, "AcceptCCPA", {"privacy"}},
      {"at creation", true, 0, true, nullptr, {"privacy"}},
      {"at creation, already accepted", true, 1, true, nullptr, {}},
      {"at creation, offline", true, 0, false, nullptr, {}},
      {"not asked at creation", false, 0, true, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    w.setOnline(c.online);
    // Both the connection and the stored value must be in place before start, since creation reads
    // them.
    if (c.storedBefore) w.world.prefs().setInt(profile::keys::AdsAccept, c.storedBefore);
    PelionVantorAds& ads = w.start([&c](PelionVantorAds& a) { a.AcceptGDPRPVCOnAwake = c.onAwake; });
    if (c.op) {
      ASSERT_TRUE(ads.invoke(c.op));
    }
    std::vector<std::string> sent;
    for (const auto& record : w.vantor.metaData()) {
      sent.push_back(record.category());
      EXPECT_EQ(record.entries(), (std::vector<std::pair<std::string, std::string>>{{"consent", "true"}}));
    }
    EXPECT_EQ(sent, c.records);
    // Sending any record stores 1. With none sent the old value stays: 1 when already accepted, 0
    // when offline or not asked.
    EXPECT_EQ(w.world.prefs().getInt(profile::keys::AdsAccept, 0), c.records.empty() ? c.storedBefore : 1);
    EXPECT_EQ(ads.IsAdsAccepted(), w.world.prefs().getInt(profile::keys::AdsAccept, 0) > 0);
  }
}

TEST(PelionVantorAdsScenes, LoadSceneLoadsByNameAtTheEndOfTheFrame) {
  AdsWorld w;
  PelionVantorAds& ads = w.start();
  w.world.scenes().add(5, "Elsewhere", [](engine::World& world) { world.createObject("Marker"); });
  ads.LoadScene("Elsewhere");
  // LoadScene just notes the request. The scene, named "Ads0" by addScene for index 0, stays
  // current until the step.
  EXPECT_EQ(w.world.currentScene().name, "Ads0");
  w.world.step();
  EXPECT_EQ(w.world.currentScene().name, "Elsewhere");
  // An unknown name leaves the current scene in place, even after the frame has ended.
  ads.LoadScene("NoSuchScene");
  w.world.step();
  EXPECT_EQ(w.world.currentScene().name, "Elsewhere");
}

}  // namespace
