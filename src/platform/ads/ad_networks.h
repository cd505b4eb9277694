#pragma once

#include <vector>

#include "platform/ads/delivery_queue.h"
#include "platform/ads/pelion_sdk.h"
#include "platform/ads/shown_advert.h"
#include "platform/ads/simulated_pelion.h"
#include "platform/ads/simulated_vantor.h"
#include "platform/ads/vantor_sdk.h"
#include "platform/engine/core/service.h"

namespace engine {
class World;
}

namespace ads {

// The world's two ad networks. Game code reaches them through pelion() and vantor(); the run's settings,
// the driver and tests steer the simulations behind them. Everything the networks answer is delivered
// from the frame loop, right after time advances, on the main thread.
class AdNetworks final : public engine::Service {
 public:
  explicit AdNetworks(engine::World& world);

  pelion::Sdk& pelion() { return pelion_; }
  vantor::Sdk& vantor() { return vantor_; }
  SimulatedPelion& simulatedPelion() { return pelion_; }
  SimulatedVantor& simulatedVantor() { return vantor_; }

  // Adverts being shown now, Pelion's first.
  std::vector<ShownAdvert> advertsOnScreen() const;
  // The viewer skips or closes an advert on the screen (the window's control over it).
  void endEarly(const ShownAdvert& advert);

  void onFrameStart(engine::World& world) override;

 private:
  DeliveryQueue queue_;  // outlives the networks, whose answers it holds
  SimulatedPelion pelion_;
  SimulatedVantor vantor_;
};

}  // namespace ads
