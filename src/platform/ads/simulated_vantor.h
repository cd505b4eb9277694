#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/delivery_queue.h"
#include "platform/ads/network_settings.h"
#include "platform/ads/shown_advert.h"
#include "platform/ads/vantor_sdk.h"

namespace engine {
class World;
}

namespace ads {

// The Vantor network simulated in process. Initialisation is answered after the latency: it succeeds when
// the device is online and the game id is not empty (listeners hear an error otherwise), and then every
// placement starts loading. A placement load is answered after the latency; filled, the placement is ready
// and listeners hear so; not filled, it tries again after the refill time. A shown placement is no longer
// ready: listeners hear it start on the next frame and finish by the viewer (finish after the video's
// length, skip or close half-way as skipped, fail at once as failed, without a start), then it loads
// again. Showing a placement that is not ready finishes as failed on the next frame.
class SimulatedVantor final : public vantor::Sdk {
 public:
  static constexpr std::string_view kDefaultPlacement = "interstitial";
  static constexpr std::string_view kRewardedPlacement = "rewardedVideo";
  static constexpr double kRefillSeconds = 5.0;

  SimulatedVantor(engine::World& world, DeliveryQueue& queue);

  bool isSupported() const override { return supported_; }
  bool isInitialized() const override { return initialized_; }
  void initialize(std::string_view gameId, bool testMode) override;
  void addListener(vantor::Listener& listener) override;
  void removeListener(vantor::Listener& listener) override;
  bool isReady() const override { return isReady(kDefaultPlacement); }
  bool isReady(std::string_view placementId) const override;
  void show() override { show(kDefaultPlacement); }
  void show(std::string_view placementId) override;
  void setMetaData(const vantor::MetaData& metaData) override;

  NetworkSettings& settings() { return settings_; }
  const NetworkSettings& settings() const { return settings_; }
  void setSupported(bool supported) { supported_ = supported; }
  // A fill of its own for one placement, over the network's.
  void setPlacementFill(std::string_view placementId, float fill);

  // What the game asked of the network, for tests and the run's summary.
  struct InitializeCall {
    std::string gameId;
    bool testMode = false;
    double realTime = 0;
  };
  const std::vector<InitializeCall>& initializeCalls() const { return initializeCalls_; }
  const std::vector<vantor::MetaData>& metaData() const { return metaData_; }
  const std::vector<std::string>& shows() const { return shows_; }
  size_t listenerCount() const;
  bool isListening(const vantor::Listener& listener) const;
  const std::vector<ShownAdvert>& onScreen() const { return onScreen_; }
  // The viewer skips or closes advert `id` now: it finishes as skipped on the next frame. An advert no
  // longer shown is left alone.
  void endEarly(uint64_t id);

 private:
  struct Placement {
    bool ready = false;
    bool loading = false;
    float fill = -1.f;  // < 0: the network's
  };
  struct Registered {
    vantor::Listener* listener;
    std::weak_ptr<const char> token;
  };

  void answerInitialize(std::string gameId);
  void load(const std::string& placementId);
  void answerLoad(const std::string& placementId);
  void finish(std::string placementId, vantor::ShowResult result, uint64_t advert);
  bool online() const;
  // Calls `fn` on every listener registered now that is still registered when its turn comes.
  template <typename Fn>
  void notify(Fn&& fn);

  engine::World& world_;
  DeliveryQueue& queue_;
  NetworkSettings settings_;
  bool supported_ = true;
  bool initializing_ = false;
  bool initialized_ = false;
  bool testMode_ = false;
  std::map<std::string, Placement, std::less<>> placements_;
  std::vector<Registered> listeners_;
  std::vector<InitializeCall> initializeCalls_;
  std::vector<vantor::MetaData> metaData_;
  std::vector<std::string> shows_;
  std::vector<ShownAdvert> onScreen_;
  uint64_t nextAdvert_ = 1;
};

}  // namespace ads
