/*
 * Plays the part of an ad network by posting every answer to the shared delivery queue instead of
 * calling back at once. A load goes from request to a queued answer, where loadFailure decides the
 * outcome; a show spends the loaded advert, records it on the screen and queues its end. The
 * on-screen list settles races: whichever end removes the advert's id first counts, and later ones
 * find nothing to do. Request counters go up even for calls that are then ignored.
 */
#include "platform/ads/simulated_pelion.h"

#include <algorithm>

#include "platform/engine/core/world.h"

namespace ads {

namespace {

// Both putOnScreen and endEarly compare against this text to tell rewarded videos from
// interstitials.
constexpr std::string_view kRewardedKind = "rewarded video";

}  // namespace

// Has to be owned by a shared_ptr, as createInterstitial makes it, because loadAd calls
// shared_from_this().
class SimulatedPelion::Interstitial final : public pelion::InterstitialAd,
                                            public std::enable_shared_from_this<Interstitial> {
 public:
  Interstitial(SimulatedPelion& net, std::string unit) : net_(net), unit_(std::move(unit)) {}

  void loadAd(const pelion::AdRequest& request) override {
    ++net_.counts_.interstitialLoads;
    net_.requests_.push_back(request);
    if (destroyed_ || loading_ || loaded_) return;
    loading_ = true;
    // The queue keeps the advert alive until its answer, as the network does with an advert the game
    // has dropped: its loaded event still arrives.
    net_.queue_.post(net_.settings_.latency, [self = shared_from_this()] { self->answerLoad(); });
  }
  bool isLoaded() const override { return loaded_ && !destroyed_; }
  void show() override {
    if (!isLoaded()) return;
    loaded_ = false;
    ++net_.counts_.interstitialShows;
    const uint64_t id = net_.putOnScreen("interstitial", unit_);
    // The queued end holds the network and the id, not this advert, so the game may drop the
    // object while it is on the screen.
    SimulatedPelion* net = &net_;
    net_.queue_.post(net_.endAfter(), [net, id] { net->takeOffScreen(id); });
  }
  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    ++net_.counts_.interstitialsDestroyed;
  }

 private:
  void answerLoad() {
    loading_ = false;
    // A destroyed advert stops before loadFailure and so uses up no fill draw.
    if (destroyed_ || !net_.loadFailure(unit_).empty()) return;
    // Set before the event, so that a handler can show the advert straight away.
    loaded_ = true;
    onAdLoaded.raise(*this, {});
  }

  SimulatedPelion& net_;
  std::string unit_;
  bool loading_ = false;
  bool loaded_ = false;
  bool destroyed_ = false;
};

// Its queued calls capture a plain this, unlike the interstitial's, since the network owns this
// object for as long as it exists itself.
class SimulatedPelion::RewardedVideo final : public pelion::RewardBasedVideoAd {
 public:
  explicit RewardedVideo(SimulatedPelion& net) : net_(net) {}

  void loadAd(const pelion::AdRequest& request, std::string_view unitId) override {
    ++net_.counts_.rewardedLoads;
    net_.rewardedUnits_.emplace_back(unitId);
    net_.requests_.push_back(request);
    if (loading_ || loaded_) return;
    loading_ = true;
    // Kept only for an accepted load: a request made while one is loading or loaded is recorded
    // but does not change the unit.
    unit_ = std::string(unitId);
    net_.queue_.post(net_.settings_.latency, [this] { answerLoad(); });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) return;
    loaded_ = false;
    ++net_.counts_.rewardedShows;
    const uint64_t id = net_.putOnScreen(std::string(kRewardedKind), unit_);
    const Viewer viewer = net_.settings_.viewer;
    DeliveryQueue& q = net_.queue_;
    // A zero delay still waits for a later frame, and equal due times keep posting order, so
    // opening comes before started.
    q.post(0, [this] { onAdOpening.raise(*this, {}); });
    if (viewer != Viewer::Fail) q.post(0, [this] { onAdStarted.raise(*this, {}); });
    const double end = net_.endAfter();
    // A video the viewer ended early is off the screen by now: its reward and its close are gone with it.
    if (viewer == Viewer::Finish) {
      q.post(end, [this, id] {
        if (net_.isOnScreen(id)) onAdRewarded.raise(*this, {"reward", 1});
      });
    }
    // Posted after the reward with the same delay, so it runs second; closing first would take the
    // id off the screen and lose the reward.
    q.post(end, [this, id] { close(id); });
  }
  // Reached from both the scheduled end and endEarly. If a 5-second video is closed after 2, the
  // call at 5 seconds finds no id and raises no second closed event.
  void close(uint64_t id) {
    if (net_.takeOffScreen(id)) onAdClosed.raise(*this, {});
  }

 private:
  void answerLoad() {
    // Cleared before either event, so a failure handler can ask for another load at once.
    loading_ = false;
    std::string failure = net_.loadFailure(unit_);
    if (!failure.empty()) {
      onAdFailedToLoad.raise(*this, {std::move(failure)});
      return;
    }
    loaded_ = true;
    onAdLoaded.raise(*this, {});
  }

  SimulatedPelion& net_;
  std::string unit_;
  bool loading_ = false;
  bool loaded_ = false;
};

SimulatedPelion::SimulatedPelion(engine::World& world, DeliveryQueue& queue)
    : world_(world), queue_(queue), rewarded_(std::make_unique<RewardedVideo>(*this)) {}

SimulatedPelion::~SimulatedPelion() = default;

void SimulatedPelion::initialize(std::string_view appId) {
  ++counts_.initializeCalls;
  appIds_.emplace_back(appId);
  // The refused call is still counted and its id kept; an earlier successful initialisation stays
  // in force.
  if (appId.empty()) {
    world_.log().error("Pelion: initialisation refused: no application id");
    return;
  }
  initialized_ = true;
}

std::shared_ptr<pelion::InterstitialAd> SimulatedPelion::createInterstitial(std::string_view unitId) {
  ++counts_.interstitialsCreated;
  return std::make_shared<Interstitial>(*this, std::string(unitId));
}

pelion::RewardBasedVideoAd& SimulatedPelion::rewardBasedVideo() {
  return *rewarded_;
}

std::string SimulatedPelion::loadFailure(std::string_view unitId) {
  if (world_.app().reachability() == engine::Reachability::NotReachable) return "Network error";
  if (!initialized_) return "Not initialised";
  if (unitId.empty()) return "Invalid unit id";
  // Drawn last so that loads failing for another reason leave the seeded random sequence
  // untouched.
  if (!drawFill(world_.random(), settings_.fill)) return "No fill";
  return {};
}

// With a length of 5 seconds, finish gives 5, skip and close 2.5, and fail 0.
double SimulatedPelion::endAfter() const {
  switch (settings_.viewer) {
    case Viewer::Finish:
      return settings_.length;
    case Viewer::Skip:
    case Viewer::Close:
      return settings_.length / 2;
    case Viewer::Fail:
      return 0;
  }
  return settings_.length;
}

uint64_t SimulatedPelion::putOnScreen(std::string kind, std::string unit) {
  ShownAdvert advert;
  advert.id = nextAdvert_++;
  advert.network = "Pelion";
  // Compared before kind is moved from on the next line.
  advert.rewarded = kind == kRewardedKind;
  advert.kind = std::move(kind);
  advert.unit = std::move(unit);
  advert.startedRealNs = world_.time().realNs();
  advert.endsRealNs = engine::Time::after(advert.startedRealNs, endAfter());
  advert.viewer = settings_.viewer;
  onScreen_.push_back(std::move(advert));
  // The local advert has been moved from, so the id is read from the stored record.
  return onScreen_.back().id;
}

bool SimulatedPelion::isOnScreen(uint64_t id) const {
  return std::any_of(onScreen_.begin(), onScreen_.end(), [id](const ShownAdvert& a) { return a.id == id; });
}

bool SimulatedPelion::takeOffScreen(uint64_t id) {
  return std::erase_if(onScreen_, [id](const ShownAdvert& a) { return a.id == id; }) > 0;
}

void SimulatedPelion::endEarly(uint64_t id) {
  const auto it =
      std::find_if(onScreen_.begin(), onScreen_.end(), [id](const ShownAdvert& a) { return a.id == id; });
  if (it == onScreen_.end()) return;
  if (it->kind == kRewardedKind) {
    // Closed without the reward, on the next frame as every answer.
    queue_.post(0, [this, id] { rewarded_->close(id); });
  } else {
    // Interstitials have no closed event to deliver, so this one can leave without waiting for a
    // frame.
    takeOffScreen(id);
  }
}

}  // namespace ads
