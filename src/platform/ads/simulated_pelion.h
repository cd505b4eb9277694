#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/delivery_queue.h"
#include "platform/ads/network_settings.h"
#include "platform/ads/pelion_sdk.h"
#include "platform/ads/shown_advert.h"

namespace engine {
class World;
}

namespace ads {

// The Pelion network simulated in process. A load is answered after the latency, filled when the device
// is online, the network was initialised with an application id, the unit id is not empty and the fill
// draw succeeds. Interstitial load failures are not reported (the SDK has no such event for the game);
// rewarded-video failures raise the failed-to-load event. A shown rewarded video raises opening and
// started on the next frame, then, by the viewer: finish -> rewarded and closed after the video's length;
// skip or close -> closed half-way; fail -> closed at once. A viewer in the window may end one early.
class SimulatedPelion final : public pelion::Sdk {
 public:
  SimulatedPelion(engine::World& world, DeliveryQueue& queue);
  ~SimulatedPelion() override;

  void initialize(std::string_view appId) override;
  std::shared_ptr<pelion::InterstitialAd> createInterstitial(std::string_view unitId) override;
  pelion::RewardBasedVideoAd& rewardBasedVideo() override;

  NetworkSettings& settings() { return settings_; }
  const NetworkSettings& settings() const { return settings_; }

  // What the game asked of the network, for tests and the run's summary.
  struct Counts {
    int initializeCalls = 0;
    int interstitialsCreated = 0;
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int interstitialsDestroyed = 0;
    int rewardedLoads = 0;
    int rewardedShows = 0;
  };
  const Counts& counts() const { return counts_; }
  const std::vector<std::string>& initializedWith() const { return appIds_; }
  // The unit ids of every rewarded-video load request, in order.
  const std::vector<std::string>& rewardedLoadUnits() const { return rewardedUnits_; }
  const std::vector<pelion::AdRequest>& requests() const { return requests_; }
  const std::vector<ShownAdvert>& onScreen() const { return onScreen_; }
  // The viewer skips or closes advert `id` now: it leaves the screen, and a rewarded video closes on the
  // next frame without its reward. An advert no longer shown is left alone.
  void endEarly(uint64_t id);

 private:
  class Interstitial;
  class RewardedVideo;

  // Why a load fails now; empty when it is filled (the fill draw is made last).
  std::string loadFailure(std::string_view unitId);
  uint64_t putOnScreen(std::string kind, std::string unit);
  bool isOnScreen(uint64_t id) const;
  // False when the advert was no longer shown.
  bool takeOffScreen(uint64_t id);
  // Seconds from the show to the viewer's end of the advert.
  double endAfter() const;

  engine::World& world_;
  DeliveryQueue& queue_;
  NetworkSettings settings_;
  bool initialized_ = false;
  Counts counts_;
  std::vector<std::string> appIds_;
  std::vector<std::string> rewardedUnits_;
  std::vector<pelion::AdRequest> requests_;
  std::vector<ShownAdvert> onScreen_;
  uint64_t nextAdvert_ = 1;
  std::unique_ptr<RewardedVideo> rewarded_;
};

}  // namespace ads
