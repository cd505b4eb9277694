/*
 * Ties both simulated networks to one delivery queue, which is emptied of due answers at each
 * frame start. Ending an advert early goes by its network name, and any name but "Vantor" means
 * Pelion.
 */
#include "platform/ads/ad_networks.h"

#include "platform/engine/core/world.h"

namespace ads {

AdNetworks::AdNetworks(engine::World& world)
    : queue_(world.time()), pelion_(world, queue_), vantor_(world, queue_) {}

std::vector<ShownAdvert> AdNetworks::advertsOnScreen() const {
  std::vector<ShownAdvert> out = pelion_.onScreen();
  out.insert(out.end(), vantor_.onScreen().begin(), vantor_.onScreen().end());
  return out;
}

void AdNetworks::endEarly(const ShownAdvert& advert) {
  if (advert.network == "Vantor") {
    vantor_.endEarly(advert.id);
  } else {
    pelion_.endEarly(advert.id);
  }
}

void AdNetworks::onFrameStart(engine::World& /*world*/) {
  queue_.deliverDue();
}

}  // namespace ads
