#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/fake_java_bridge.h"
#include "ads/pelion_vantor_ads.h"
#include "ads/vantor_ads.h"
#include "platform/ads/ad_networks.h"
#include "platform/engine.h"

namespace testing_support {

// A world online whose networks answer at once (latency 0, one-second videos, full fill), with the ad
// components built in a scene so that their fields are set before their creation steps run. On Android
// the toasts go through the fake Java bridge and are read back with their lengths.
struct AdsWorld {
  struct Toast {
    std::string text;
    bool isLong;
    friend bool operator==(const Toast&, const Toast&) = default;
  };

  engine::World world;
  ads::AdNetworks& nets;
  ads::SimulatedPelion& pelion;
  ads::SimulatedVantor& vantor;
  std::shared_ptr<FakeJavaBridge> bridge;
  size_t toastMark = 0;
  size_t logMark = 0;

  explicit AdsWorld(bool android = false);

  static void withIds(PelionVantorAds& ads);
  void addScene(int index, std::function<void(PelionVantorAds&)> configure);
  // Builds scene 0 with one configured PelionVantorAds and runs its creation and activation steps.
  PelionVantorAds& start(std::function<void(PelionVantorAds&)> configure = {});
  // The same with a VantorAds (and, if asked, a PelionVantorAds beside it).
  VantorAds& startVantorAds(std::function<void(VantorAds&)> configure = {}, bool withPelionVantorAds = false);

  void setOnline(bool online);
  void mark();
  // Toasts shown since the mark (Android worlds only).
  std::vector<Toast> toasts();
  // Log lines written since the mark.
  std::vector<std::string> logLines();
  size_t count(std::string_view line);
};

}  // namespace testing_support
