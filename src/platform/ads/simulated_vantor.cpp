/*
 * Runs each placement through a cycle of callbacks posted to the delivery queue. initialize leads
 * to answerInitialize, which loads the placements; load leads to answerLoad, which marks one ready
 * or tries again; show puts an advert in onScreen_ and posts finish, which takes it out and loads
 * the placement anew. Listeners are reached through notify. The posted callbacks capture this, so
 * the object must still exist when the queue runs them.
 */
#include "platform/ads/simulated_vantor.h"

#include <algorithm>

#include "platform/engine/core/world.h"

namespace ads {

SimulatedVantor::SimulatedVantor(engine::World& world, DeliveryQueue& queue) : world_(world), queue_(queue) {
  for (std::string_view id : {kDefaultPlacement, std::string_view("video"), kRewardedPlacement})
    placements_.emplace(std::string(id), Placement{});
}

bool SimulatedVantor::online() const {
  return world_.app().reachability() != engine::Reachability::NotReachable;
}

void SimulatedVantor::initialize(std::string_view gameId, bool testMode) {
  // Recorded before the guard below, so calls that start nothing also appear in initializeCalls().
  initializeCalls_.push_back({std::string(gameId), testMode, world_.time().realtime()});
  if (!supported_ || initialized_ || initializing_) return;
  initializing_ = true;
  testMode_ = testMode;
  queue_.post(settings_.latency, [this, id = std::string(gameId)] { answerInitialize(id); });
}

void SimulatedVantor::answerInitialize(std::string gameId) {
  // Cleared before the checks: after a failure both flags are false, and a later initialize starts
  // another attempt.
  initializing_ = false;
  if (!online() || gameId.empty()) {
    const std::string why = gameId.empty() ? "no game id" : "no network";
    notify([&](vantor::Listener& l) { l.onAdError("Vantor initialisation failed: " + why); });
    return;
  }
  initialized_ = true;
  for (auto& [id, placement] : placements_) load(id);
}

void SimulatedVantor::load(const std::string& placementId) {
  Placement& p = placements_[placementId];
  if (p.ready || p.loading) return;
  p.loading = true;
  queue_.post(settings_.latency, [this, placementId] { answerLoad(placementId); });
}

void SimulatedVantor::answerLoad(const std::string& placementId) {
  Placement& p = placements_[placementId];
  p.loading = false;
  // Read when the answer comes, so a fill changed during the latency still counts. Zero is a fill
  // of its own: with 0 here and 1 for the network, 0 is used.
  const float fill = p.fill < 0 ? settings_.fill : p.fill;
  if (!online() || !drawFill(world_.random(), fill)) {
    // Marked as loading again for the wait, so that a load called meanwhile returns instead of
    // starting a second chain of answers.
    p.loading = true;
    queue_.post(kRefillSeconds, [this, placementId] { answerLoad(placementId); });
    return;
  }
  p.ready = true;
  notify([&](vantor::Listener& l) { l.onAdReady(placementId); });
}

bool SimulatedVantor::isReady(std::string_view placementId) const {
  auto it = placements_.find(placementId);
  return initialized_ && it != placements_.end() && it->second.ready;
}

void SimulatedVantor::show(std::string_view placementId) {
  std::string id(placementId);
  shows_.push_back(id);
  if (!isReady(placementId)) {
    // Advert number 0 means nothing went on screen, as nextAdvert_ starts at 1; finish then just
    // notifies, without removing an advert or loading.
    queue_.post(0, [this, id] { finish(id, vantor::ShowResult::Failed, 0); });
    return;
  }
  placements_[id].ready = false;
  const Viewer viewer = settings_.viewer;
  double end = settings_.length;
  vantor::ShowResult result = vantor::ShowResult::Finished;
  // With a length of 30 seconds, both of these end at 15.
  if (viewer == Viewer::Skip || viewer == Viewer::Close) {
    end = settings_.length / 2;
    result = vantor::ShowResult::Skipped;
  } else if (viewer == Viewer::Fail) {
    end = 0;
    result = vantor::ShowResult::Failed;
  }
  ShownAdvert advert;
  advert.id = nextAdvert_++;
  advert.network = "Vantor";
  advert.kind = id;
  advert.rewarded = id == kRewardedPlacement;
  advert.testAd = testMode_;
  advert.startedRealNs = world_.time().realNs();
  advert.endsRealNs = engine::Time::after(advert.startedRealNs, end);
  advert.viewer = viewer;
  onScreen_.push_back(advert);
  if (viewer != Viewer::Fail) {
    queue_.post(0, [this, id] { notify([&](vantor::Listener& l) { l.onAdStart(id); }); });
  }
  queue_.post(end, [this, id, result, advertId = advert.id] { finish(id, result, advertId); });
}

void SimulatedVantor::finish(std::string placementId, vantor::ShowResult result, uint64_t advert) {
  // After endEarly two finishes are pending for one advert. Whichever runs first removes it from
  // onScreen_, and the other finds nothing to remove and returns, so listeners hear one result.
  if (advert != 0) {
    // Ended early by the viewer: already finished.
    if (std::erase_if(onScreen_, [advert](const ShownAdvert& a) { return a.id == advert; }) == 0) return;
    if (placements_.contains(placementId)) load(placementId);
  }
  notify([&](vantor::Listener& l) { l.onAdFinish(placementId, result); });
}

void SimulatedVantor::endEarly(uint64_t id) {
  const auto it =
      std::find_if(onScreen_.begin(), onScreen_.end(), [id](const ShownAdvert& a) { return a.id == id; });
  if (it == onScreen_.end()) return;
  const std::string placement = it->kind;
  queue_.post(0, [this, placement, id] { finish(placement, vantor::ShowResult::Skipped, id); });
}

void SimulatedVantor::setMetaData(const vantor::MetaData& metaData) {
  metaData_.push_back(metaData);
}

void SimulatedVantor::setPlacementFill(std::string_view placementId, float fill) {
  // An unknown id becomes a new placement here; added before initialisation is answered, it is
  // loaded with the others.
  placements_[std::string(placementId)].fill = fill;
}

void SimulatedVantor::addListener(vantor::Listener& listener) {
  if (isListening(listener)) return;
  // An entry with an expired token may hold this same address, when a new listener was built where
  // a destroyed one stood. It is dropped before the new token is stored.
  std::erase_if(listeners_, [&](const Registered& r) { return r.listener == &listener; });
  listeners_.push_back({&listener, listener.listenerToken()});
}

void SimulatedVantor::removeListener(vantor::Listener& listener) {
  std::erase_if(listeners_, [&](const Registered& r) { return r.listener == &listener; });
}

bool SimulatedVantor::isListening(const vantor::Listener& listener) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Registered& r) { return r.listener == &listener && !r.token.expired(); });
}

size_t SimulatedVantor::listenerCount() const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                           [](const Registered& r) { return !r.token.expired(); }));
}

template <typename Fn>
void SimulatedVantor::notify(Fn&& fn) {
  std::erase_if(listeners_, [](const Registered& r) { return r.token.expired(); });
  // Iterating a copy lets a listener add or remove listeners from inside its callback. One added
  // during the round waits for the next notification.
  const std::vector<Registered> snapshot = listeners_;
  for (const Registered& r : snapshot) {
    // A listener removed or destroyed by an earlier one in this round hears nothing more.
    const bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](const Registered& now) {
      return now.listener == r.listener && !now.token.expired();
    });
    // The snapshot's own token is tested too: a listener destroyed in this round may have been
    // replaced by another at the same address, which the search above would accept.
    if (still && !r.token.expired()) fn(*r.listener);
  }
}

}  // namespace ads
