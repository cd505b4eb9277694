/*
 * Drives two simulated ad networks frame by frame through an engine world and checks which events
 * reach the game, in what order and when. Nets owns a world that is forced online, with no latency
 * and one-second adverts. Pelion events are noted by handlers and Vantor events by a Recorder,
 * both as strings in an ordered list. A test makes a call, steps the world so that the posted
 * answers are delivered, and compares the list; until a frame runs, nothing has arrived.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_networks.h"
#include "platform/engine.h"

namespace {

using ads::Viewer;
using ads::vantor::ShowResult;

engine::WorldConfig configWithSeed(uint64_t seed) {
  engine::WorldConfig config;
  config.seed = seed;
  return config;
}

// A world online, with its two networks answering at once unless a test says otherwise.
struct Nets {
  // Must be declared before nets, whose initialiser asks this world for the service.
  engine::World world;
  ads::AdNetworks& nets = world.service<ads::AdNetworks>();
  // Lifetime token for event handlers. It is declared after world and so destroyed before it,
  // which means weak pointers made from it have expired by the time the world is torn down.
  std::shared_ptr<const char> life = std::make_shared<const char>(0);
  std::vector<std::string> events;

  // The seed feeds the world's random generator, so tests of random fill can repeat a run. Tests
  // change the settings afterwards, before the load or show that should feel them.
  explicit Nets(uint64_t seed = 1) : world(configWithSeed(seed)) {
    world.app().setReachabilityOverride(engine::Reachability::ViaLocalAreaNetwork);
    for (ads::NetworkSettings* s : {&nets.simulatedPelion().settings(), &nets.simulatedVantor().settings()}) {
      // Even with zero latency an answer waits for a frame, so tests still have to step the world
      // after a load.
      s->latency = 0;
      s->length = 1;
    }
  }
  std::string at() const { return engine::formatFloat(static_cast<float>(world.time().realtime())); }
  void note(std::string what) { events.push_back(std::move(what)); }

  // Call it once per Nets: each call adds six more handlers, and every event would then be noted
  // more than once. A failed load is noted together with its reason, so tests can compare the
  // text.
  ads::pelion::RewardBasedVideoAd& rewarded() {
    auto& video = nets.pelion().rewardBasedVideo();
    auto me = std::weak_ptr<const char>(life);
    video.onAdLoaded.add(me, [this](auto&, const auto&) { note("loaded"); });
    video.onAdFailedToLoad.add(me, [this](auto&, const auto& a) { note("failed " + a.message); });
    video.onAdOpening.add(me, [this](auto&, const auto&) { note("opening"); });
    video.onAdStarted.add(me, [this](auto&, const auto&) { note("started"); });
    video.onAdRewarded.add(me, [this](auto&, const auto&) { note("rewarded"); });
    video.onAdClosed.add(me, [this](auto&, const auto&) { note("closed"); });
    return video;
  }
};

// Writes into a list owned by the caller, which must outlive the recorder. The recorder does not
// take itself off the network when it is destroyed.
struct Recorder final : ads::vantor::Listener {
  std::vector<std::string>& out;
  explicit Recorder(std::vector<std::string>& o) : out(o) {}
  void onAdReady(std::string_view p) override { out.push_back("ready " + std::string(p)); }
  void onAdError(std::string_view m) override { out.push_back("error " + std::string(m)); }
  void onAdStart(std::string_view p) override { out.push_back("start " + std::string(p)); }
  void onAdFinish(std::string_view p, ShowResult r) override {
    // Indexed by the numeric value of ShowResult, so the order here has to follow the enum: 0
    // failed, 1 skipped, 2 finished.
    const char* names[] = {"failed", "skipped", "finished"};
    out.push_back("finish " + std::string(p) + " " + names[static_cast<int>(r)]);
  }
};

// Every answer and notification comes from the frame loop, never inside the call that caused it.
TEST(SimulatedNetworks, NothingIsDeliveredInsideTheCallThatCausedIt) {
  Nets n;
  Recorder listener(n.events);
  auto& vantor = n.nets.vantor();
  vantor.addListener(listener);
  auto& pelion = n.nets.pelion();
  auto& video = n.rewarded();
  // Lives outside the table because one row creates the interstitial and the next row shows it.
  std::shared_ptr<ads::pelion::InterstitialAd> interstitial;
  const std::vector<std::pair<const char*, std::function<void()>>> calls{
      {"pelion initialize", [&] { pelion.initialize("app"); }},
      {"interstitial load",
       [&] {
         interstitial = pelion.createInterstitial("unit");
         interstitial->onAdLoaded.add(n.life, [&](auto&, const auto&) { n.note("interstitial loaded"); });
         interstitial->loadAd(ads::pelion::AdRequestBuilder().build());
       }},
      {"interstitial show", [&] { interstitial->show(); }},
      {"rewarded load", [&] { video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit"); }},
      {"rewarded show", [&] { video.show(); }},
      {"vantor initialize", [&] { vantor.initialize("1", true); }},
      {"vantor show ready", [&] { vantor.show("rewardedVideo"); }},
      {"vantor show not ready", [&] { vantor.show("rewardedVideo"); }},
  };
  // The rows build on each other and their order matters: a show needs the load or initialisation
  // before it. The two seconds after each call let a one-second advert end before the next row
  // starts.
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    const size_t before = n.events.size();
    call();
    EXPECT_EQ(n.events.size(), before) << "called back inside the call";
    n.world.runFor(2);
  }
  // Pelion's initialisation and the interstitial's show leave no line, since only the
  // interstitial's load is subscribed to. Vantor's initialisation brings three ready lines, and
  // each of its shows brings a start, a finish and the ready of the reloaded placement.
  EXPECT_EQ(n.events, (std::vector<std::string>{
                          "interstitial loaded", "loaded", "opening", "started", "rewarded", "closed",
                          "ready interstitial", "ready rewardedVideo", "ready video", "start rewardedVideo",
                          "finish rewardedVideo finished", "ready rewardedVideo", "start rewardedVideo",
                          "finish rewardedVideo finished", "ready rewardedVideo"}));
}

TEST(SimulatedNetworks, AnAnswerPostedWhileDeliveringWaitsForTheNextFrame) {
  Nets n;
  auto& video = n.rewarded();
  n.nets.pelion().initialize("app");
  // Reloading from the closed event, as the game does: due at once, yet not in the same frame.
  uint64_t closedFrame = 0;
  uint64_t loadedFrame = 0;
  video.onAdClosed.add(n.life, [&](auto& v, const auto&) {
    closedFrame = n.world.time().frame();
    v.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
  });
  // Set first by the initial load and then overwritten by the reload, so the comparison at the end
  // is about the reload. Delivery in the same frame would leave it equal to closedFrame.
  video.onAdLoaded.add(n.life, [&](auto&, const auto&) { loadedFrame = n.world.time().frame(); });
  // A failing viewer gets the video closed in the first frame after the show, so the test need not
  // wait for an advert to play.
  n.nets.simulatedPelion().settings().viewer = Viewer::Fail;
  video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
  n.world.step();
  video.show();
  n.world.stepFrames(3);
  ASSERT_NE(closedFrame, 0u);
  EXPECT_EQ(loadedFrame, closedFrame + 1);
}

TEST(SimulatedNetworks, PelionRewardedVideoFollowsTheViewer) {
  struct Case {
    Viewer viewer;
    std::vector<std::string> events;  // with seconds after the show
  };
  // With a length of 4 s a finished video ends at 4.00, and a skipped or closed one at half the
  // length, 2.00. The first events come one frame after the show: 1/60 s is 0.0167, printed as
  // 0.02. Only a finished video gives a reward, and a failed one never starts.
  const std::vector<Case> cases{
      {Viewer::Finish, {"opening 0.02", "started 0.02", "rewarded 4.00", "closed 4.00"}},
      {Viewer::Skip, {"opening 0.02", "started 0.02", "closed 2.00"}},
      {Viewer::Close, {"opening 0.02", "started 0.02", "closed 2.00"}},
      {Viewer::Fail, {"opening 0.02", "closed 0.02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ads::viewerName(c.viewer)));
    Nets n;
    auto& settings = n.nets.simulatedPelion().settings();
    settings.length = 4;
    settings.viewer = c.viewer;
    auto& video = n.nets.pelion().rewardBasedVideo();
    double shownAt = 0;
    std::vector<std::string> seen;
    auto stamp = [&](const char* what) {
      seen.push_back(fmt::format("{} {:.2f}", what, n.world.time().realtime() - shownAt));
    };
    video.onAdOpening.add(n.life, [&](auto&, const auto&) { stamp("opening"); });
    video.onAdStarted.add(n.life, [&](auto&, const auto&) { stamp("started"); });
    video.onAdRewarded.add(n.life, [&](auto&, const auto&) { stamp("rewarded"); });
    video.onAdClosed.add(n.life, [&](auto&, const auto&) { stamp("closed"); });
    n.nets.pelion().initialize("app");
    video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
    n.world.stepFrames(2);
    ASSERT_TRUE(video.isLoaded());
    shownAt = n.world.time().realtime();
    video.show();
    // The video is used up by the call itself, before any frame has run, although its opening
    // event is still to come.
    EXPECT_FALSE(video.isLoaded());
    ASSERT_EQ(n.nets.advertsOnScreen().size(), 1u);
    EXPECT_EQ(n.nets.advertsOnScreen()[0].kind, "rewarded video");
    n.world.runFor(5);
    EXPECT_EQ(seen, c.events);
    EXPECT_TRUE(n.nets.advertsOnScreen().empty());
  }
}

TEST(SimulatedNetworks, VantorShowFollowsTheViewerAndLoadsThePlacementAgain) {
  struct Case {
    Viewer viewer;
    std::vector<std::string> events;
  };
  // Vantor has no separate result for closing, so Close is reported as skipped. The placement is
  // ready again one frame after the finish: 241 frames are 4.0167 s, printed as 4.02. After a
  // failure the finish comes in frame 1 and the ready in frame 2, 0.033 s, printed as 0.03.
  const std::vector<Case> cases{
      {Viewer::Finish, {"start video 0.02", "finish video finished 4.00", "ready video 4.02"}},
      {Viewer::Skip, {"start video 0.02", "finish video skipped 2.00", "ready video 2.02"}},
      {Viewer::Close, {"start video 0.02", "finish video skipped 2.00", "ready video 2.02"}},
      {Viewer::Fail, {"finish video failed 0.02", "ready video 0.03"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ads::viewerName(c.viewer)));
    Nets n;
    auto& settings = n.nets.simulatedVantor().settings();
    settings.length = 4;
    settings.viewer = c.viewer;
    std::vector<std::string> raw;
    Recorder listener(raw);
    auto& vantor = n.nets.vantor();
    vantor.initialize("1", false);
    n.world.stepFrames(3);
    ASSERT_TRUE(vantor.isReady("video"));
    // Added only after the placements have loaded, so their first ready lines stay out of the
    // expected list.
    vantor.addListener(listener);
    const double shownAt = n.world.time().realtime();
    std::vector<std::string> seen;
    vantor.show("video");
    EXPECT_FALSE(vantor.isReady("video"));
    // Recorder keeps no times, so the list is emptied after every frame and each line is stamped
    // with the time of the frame that delivered it. 300 frames are 5 s, enough for the 4 s advert
    // and its reload.
    for (int frame = 0; frame < 300; ++frame) {
      n.world.step();
      for (auto& e : raw) seen.push_back(fmt::format("{} {:.2f}", e, n.world.time().realtime() - shownAt));
      raw.clear();
    }
    EXPECT_EQ(seen, c.events);
  }
}

// A viewer who skips or closes an advert a second in (the window's control): the advert leaves the screen,
// the game hears the close or the skip once and no reward, and the advert's own end later brings nothing.
TEST(SimulatedNetworks, AViewerEndingAnAdvertEarlyEndsItOnceWithoutAReward) {
  struct Case {
    const char* name;
    std::function<void(Nets&)> show;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases{
      {"Pelion rewarded video",
       [](Nets& n) {
         auto& video = n.rewarded();
         video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
         n.world.stepFrames(2);
         video.show();
       },
       {"loaded", "opening", "started", "closed"}},
      {"Pelion interstitial",
       [](Nets& n) {
         // This pointer goes away when the lambda returns, yet the advert has to be on screen a
         // second later. No handler is added, which is why the expected list is empty.
         auto interstitial = n.nets.pelion().createInterstitial("unit");
         interstitial->loadAd(ads::pelion::AdRequestBuilder().build());
         n.world.stepFrames(2);
         interstitial->show();
       },
       {}},
      {"Vantor video",
       [](Nets& n) {
         n.world.stepFrames(3);
         n.nets.vantor().show("video");
       },
       {"start video", "finish video skipped", "ready video"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nets n;
    // Ten seconds keep the advert on screen when it is ended after one second, and the 12 seconds
    // run afterwards go past its natural end.
    for (ads::NetworkSettings* s :
         {&n.nets.simulatedPelion().settings(), &n.nets.simulatedVantor().settings()})
      s->length = 10;
    n.nets.pelion().initialize("app");
    n.nets.vantor().initialize("1", false);
    n.world.stepFrames(3);
    Recorder listener(n.events);
    n.nets.vantor().addListener(listener);
    c.show(n);
    n.world.runFor(1);
    ASSERT_EQ(n.nets.advertsOnScreen().size(), 1u);
    // A copy, because ending the advert takes it off the list this element belongs to.
    const ads::ShownAdvert advert = n.nets.advertsOnScreen()[0];
    n.nets.endEarly(advert);
    // The second call for the same advert must add no further close or skip.
    n.nets.endEarly(advert);
    n.world.stepFrames(2);
    EXPECT_TRUE(n.nets.advertsOnScreen().empty());
    n.world.runFor(12);
    EXPECT_EQ(n.events, c.events);
  }
}

TEST(SimulatedNetworks, FillDecidesEachLoadFromTheSeededGenerator) {
  // Returns one character for each of 40 loads, 'x' for filled and '.' for not filled.
  auto filled = [](float fill, uint64_t seed) {
    Nets n(seed);
    n.nets.simulatedPelion().settings().fill = fill;
    auto& video = n.rewarded();
    n.nets.pelion().initialize("app");
    std::string pattern;
    for (int i = 0; i < 40; ++i) {
      const size_t before = n.events.size();
      video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
      n.world.step();
      // Each load must bring exactly one answer; the pattern relies on it, since it reads only the
      // last event. That has to happen before the show below adds events of its own.
      EXPECT_EQ(n.events.size(), before + 1);
      pattern += n.events.back() == "loaded" ? 'x' : '.';
      // Showing uses the video up, so the next load starts from an empty slot. 1.1 s is just
      // enough for the one-second advert to end.
      if (video.isLoaded()) {
        video.show();
        n.world.runFor(1.1);
      }
    }
    return pattern;
  };
  EXPECT_EQ(filled(0.f, 1), std::string(40, '.'));
  EXPECT_EQ(filled(1.f, 1), std::string(40, 'x'));
  const std::string half = filled(0.5f, 7);
  // At half fill the test asks only that both outcomes occur, not for a particular pattern, which
  // would depend on the generator.
  EXPECT_NE(half.find('x'), std::string::npos);
  EXPECT_NE(half.find('.'), std::string::npos);
  EXPECT_EQ(filled(0.5f, 7), half) << "the same seed gives the same run";
}

TEST(SimulatedNetworks, AnswersComeAfterTheLatencyInRealTime) {
  Nets n;
  n.nets.simulatedPelion().settings().latency = 0.5;
  n.world.time().setScale(0);  // a paused game does not stop the network
  auto& video = n.rewarded();
  n.nets.pelion().initialize("app");
  video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
  n.world.stepFrames(29);  // 0.483 s
  EXPECT_TRUE(n.events.empty());
  // The thirtieth frame brings the clock to 0.5 s, and an answer due at exactly that time is
  // delivered in it.
  n.world.step();
  EXPECT_EQ(n.events, std::vector<std::string>{"loaded"});
}

// Set in code past what the text reader takes: the time saturates, so the answer is due far away rather
// than (with the nanoseconds wrapped around) at once.
TEST(SimulatedNetworks, AnEnormousLatencyOrLengthMeansNoAnswerYet) {
  {
    Nets n;
    // 1e10 s would be 1e19 ns, more than the roughly 9.22e18 a signed 64-bit count can hold.
    n.nets.simulatedPelion().settings().latency = 1e10;
    auto& video = n.rewarded();
    n.nets.pelion().initialize("app");
    video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
    n.world.stepFrames(120);
    EXPECT_TRUE(n.events.empty());
  }
  // A new world with latency back at zero: the load and the start are answered normally and only
  // the advert's end is out of reach. In the 120 frames, 2 s, neither a reward nor a close may
  // appear.
  Nets n;
  n.nets.simulatedPelion().settings().length = 1e12;
  auto& video = n.rewarded();
  n.nets.pelion().initialize("app");
  video.loadAd(ads::pelion::AdRequestBuilder().build(), "unit");
  n.world.stepFrames(2);
  video.show();
  n.world.stepFrames(120);
  EXPECT_EQ(n.events, (std::vector<std::string>{"loaded", "opening", "started"}));
}

TEST(SimulatedNetworks, PelionLoadFailuresAndTheirReasons) {
  struct Case {
    const char* name;
    bool online;
    const char* appId;
    const char* unit;
    float fill;
    const char* reason;
  };
  // Each row spoils one condition and leaves the others good, so the reason reported can come only
  // from that condition. An empty app id passed to initialize leaves the network uninitialised.
  for (const Case& c : {Case{"offline", false, "app", "unit", 1.f, "Network error"},
                        Case{"not initialised", true, "", "unit", 1.f, "Not initialised"},
                        Case{"no unit id", true, "app", "", 1.f, "Invalid unit id"},
                        Case{"no fill", true, "app", "unit", 0.f, "No fill"}}) {
    SCOPED_TRACE(c.name);
    Nets n;
    n.world.app().setReachabilityOverride(c.online ? engine::Reachability::ViaCarrierDataNetwork
                                                   : engine::Reachability::NotReachable);
    n.nets.simulatedPelion().settings().fill = c.fill;
    auto& video = n.rewarded();
    n.nets.pelion().initialize(c.appId);
    auto interstitial = n.nets.pelion().createInterstitial(c.unit);
    interstitial->onAdLoaded.add(n.life, [&](auto&, const auto&) { n.note("interstitial loaded"); });
    interstitial->loadAd(ads::pelion::AdRequestBuilder().build());
    video.loadAd(ads::pelion::AdRequestBuilder().build(), c.unit);
    n.world.stepFrames(2);
    // Interstitial failures are not reported to the game; the advert just stays unloaded.
    EXPECT_EQ(n.events, std::vector<std::string>{std::string("failed ") + c.reason});
    EXPECT_FALSE(interstitial->isLoaded());
    EXPECT_FALSE(video.isLoaded());
  }
}

TEST(SimulatedNetworks, InterstitialsAreSingleUseAndADroppedOneStillAnswers) {
  Nets n;
  auto& pelion = n.nets.pelion();
  pelion.initialize("app");
  int loaded = 0;
  auto load = [&] {
    auto ad = pelion.createInterstitial("unit");
    ad->onAdLoaded.add(n.life, [&](auto&, const auto&) { ++loaded; });
    ad->loadAd(ads::pelion::AdRequestBuilder().build());
    return ad;
  };
  // The caller keeps no pointer, so the pending request itself has to keep the advert alive until
  // its answer is delivered.
  load();  // dropped at once by its caller
  auto destroyed = load();
  destroyed->destroy();
  auto kept = load();
  n.world.step();
  // The dropped and the kept advert count; the destroyed one must not report a load.
  EXPECT_EQ(loaded, 2);
  EXPECT_FALSE(destroyed->isLoaded());
  ASSERT_TRUE(kept->isLoaded());
  kept->show();
  EXPECT_FALSE(kept->isLoaded());
  EXPECT_EQ(n.nets.simulatedPelion().counts().interstitialShows, 1);
  // The advert was used up by the first show, so this call changes neither the number of shows nor
  // what is on screen.
  kept->show();
  EXPECT_EQ(n.nets.simulatedPelion().counts().interstitialShows, 1);
  EXPECT_EQ(n.nets.advertsOnScreen().size(), 1u);
  n.world.runFor(1.1);
  EXPECT_TRUE(n.nets.advertsOnScreen().empty());
}

TEST(SimulatedNetworks, VantorInitialisationOutcomes) {
  struct Case {
    const char* name;
    bool supported;
    bool online;
    const char* gameId;
    bool initialised;
    std::vector<std::string> events;
  };
  // A missing network or game id is reported as an error, while an unsupported device stays
  // silent: no event comes and the network just remains uninitialised.
  const std::vector<Case> cases{
      {"online", true, true, "1", true, {"ready interstitial", "ready rewardedVideo", "ready video"}},
      {"offline", true, false, "1", false, {"error Vantor initialisation failed: no network"}},
      {"no game id", true, true, "", false, {"error Vantor initialisation failed: no game id"}},
      {"not supported", false, true, "1", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nets n;
    Recorder listener(n.events);
    auto& sim = n.nets.simulatedVantor();
    sim.setSupported(c.supported);
    n.world.app().setReachabilityOverride(c.online ? engine::Reachability::ViaLocalAreaNetwork
                                                   : engine::Reachability::NotReachable);
    n.nets.vantor().addListener(listener);
    n.nets.vantor().initialize(c.gameId, true);
    // Still false straight after the call, even when initialisation is going to succeed, because
    // the outcome arrives in a later frame.
    EXPECT_FALSE(n.nets.vantor().isInitialized());
    n.world.stepFrames(3);
    EXPECT_EQ(n.nets.vantor().isInitialized(), c.initialised);
    EXPECT_EQ(n.nets.vantor().isReady(), c.initialised);
    EXPECT_EQ(n.events, c.events);
    // The call is recorded whatever its outcome, along with the test mode it was given.
    ASSERT_EQ(sim.initializeCalls().size(), 1u);
    EXPECT_TRUE(sim.initializeCalls()[0].testMode);
  }
}

TEST(SimulatedNetworks, VantorPlacementsWithoutFillTryAgainAndShowingOneNotReadyFails) {
  Nets n;
  Recorder listener(n.events);
  auto& sim = n.nets.simulatedVantor();
  // Has to be set before initialize, which starts the first loads of the placements.
  sim.setPlacementFill("interstitial", 0.f);
  n.nets.vantor().addListener(listener);
  n.nets.vantor().initialize("1", false);
  n.world.stepFrames(3);
  EXPECT_TRUE(n.nets.vantor().isReady("video"));
  // Without a name the default placement is meant. It is the interstitial, as the failed show
  // below confirms, so a ready "video" does not help here.
  EXPECT_FALSE(n.nets.vantor().isReady());
  n.events.clear();
  n.nets.vantor().show();
  // Even a show that cannot succeed reports its failure in the next frame and not inside the call.
  EXPECT_TRUE(n.events.empty());
  n.world.step();
  EXPECT_EQ(n.events, std::vector<std::string>{"finish interstitial failed"});
  sim.setPlacementFill("interstitial", 1.f);
  // An unfilled placement is tried again after kRefillSeconds. The fill is now 1, so that try
  // succeeds; the extra 0.1 s leaves room for the answer to be delivered.
  n.world.runFor(ads::SimulatedVantor::kRefillSeconds + 0.1);
  EXPECT_TRUE(n.nets.vantor().isReady());
  EXPECT_EQ(n.events.back(), "ready interstitial");
}

TEST(SimulatedNetworks, VantorListenersAreRegisteredOnceAndAGoneOneHearsNothing) {
  Nets n;
  auto& vantor = n.nets.vantor();
  std::vector<std::string> heardA;
  std::vector<std::string> heardB;
  auto a = std::make_unique<Recorder>(heardA);
  auto b = std::make_unique<Recorder>(heardB);
  vantor.addListener(*a);
  vantor.addListener(*a);
  vantor.addListener(*b);
  // Adding the same listener twice registers it once, so three calls give two listeners.
  EXPECT_EQ(n.nets.simulatedVantor().listenerCount(), 2u);
  vantor.initialize("1", false);
  n.world.stepFrames(3);
  // One ready line for each of the three placements. A double registration would have given six.
  EXPECT_EQ(heardA.size(), 3u);
  // The network has to notice this by itself: a show follows while the listener is gone, and the
  // count must end at 0 although only b was removed explicitly.
  a.reset();  // destroyed without being removed
  vantor.removeListener(*b);
  vantor.show("video");
  n.world.runFor(2);
  // Unchanged from the three ready lines of the start, since b was removed before the show.
  EXPECT_EQ(heardB.size(), 3u);
  EXPECT_EQ(n.nets.simulatedVantor().listenerCount(), 0u);
}

TEST(SimulatedNetworks, VantorKeepsTheMetadataRecordsItIsHanded) {
  Nets n;
  ads::vantor::MetaData gdpr("gdpr");
  gdpr.set("consent", "true");
  n.nets.vantor().setMetaData(gdpr);
  ASSERT_EQ(n.nets.simulatedVantor().metaData().size(), 1u);
  EXPECT_EQ(n.nets.simulatedVantor().metaData()[0].category(), "gdpr");
  EXPECT_EQ(n.nets.simulatedVantor().metaData()[0].entries(),
            (std::vector<std::pair<std::string, std::string>>{{"consent", "true"}}));
}

TEST(NetworkSettings, TextSettingsAreCheckedBeforeTheyChangeAnything) {
  struct Case {
    const char* name;
    const char* value;
    bool ok;
  };
  // Both limits are inclusive: fill accepts 1, and latency accepts 86400 but not 86400.5. Text
  // that is empty, has trailing characters as in "2s", or reads as nan or infinity is refused, as
  // are unknown viewers and unknown setting names.
  for (const Case& c :
       {Case{"fill", "0.25", true}, Case{"fill", "1", true}, Case{"fill", "1.5", false},
        Case{"fill", "-0.1", false}, Case{"fill", "nan", false}, Case{"fill", "", false},
        Case{"latency", "2", true}, Case{"latency", "-1", false}, Case{"latency", "2s", false},
        Case{"length", "0", true}, Case{"length", "inf", false}, Case{"latency", "86400", true},
        Case{"latency", "86400.5", false}, Case{"latency", "1e10", false}, Case{"length", "1e12", false},
        Case{"length", "nan", false}, Case{"viewer", "skip", true}, Case{"viewer", "watch", false},
        Case{"volume", "1", false}}) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    ads::NetworkSettings s;
    std::string why;
    EXPECT_EQ(ads::applySetting(s, c.name, c.value, why), c.ok);
    // The reason is filled in exactly when the setting is refused.
    EXPECT_EQ(why.empty(), c.ok);
    if (!c.ok) {
      // A default object serves as the reference: after a refusal all four fields must still have
      // their initial values, not just the one that was named.
      const ads::NetworkSettings untouched;
      EXPECT_EQ(s.fill, untouched.fill);
      EXPECT_EQ(s.latency, untouched.latency);
      EXPECT_EQ(s.length, untouched.length);
      EXPECT_EQ(s.viewer, untouched.viewer);
    }
  }
  // Applies all four settings to one object in turn, so a setting that reset an earlier one would
  // show up in the checks. The fractions 0.25 and 7.5 are exact in binary, which allows comparison
  // with ==.
  ads::NetworkSettings s;
  std::string why;
  ASSERT_TRUE(ads::applySetting(s, "fill", "0.25", why));
  ASSERT_TRUE(ads::applySetting(s, "latency", "2", why));
  ASSERT_TRUE(ads::applySetting(s, "length", "7.5", why));
  ASSERT_TRUE(ads::applySetting(s, "viewer", "close", why));
  EXPECT_EQ(s.fill, 0.25f);
  EXPECT_EQ(s.latency, 2.0);
  EXPECT_EQ(s.length, 7.5);
  EXPECT_EQ(s.viewer, Viewer::Close);
}

}  // namespace
