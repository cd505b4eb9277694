/*
 * Builds a small engine world for the advert tests and reads back what the ad components did in
 * it. The constructor takes both simulated networks from the world's ad service and sets them up
 * to answer without delay; start and startVantorAds then register a scene, load it and hand back
 * its component. After that, mark notes a point in the toasts and in the log, and toasts, logLines
 * and count report what came later.
 */
#include "ads/ads_world.h"

#include <algorithm>

#include "platform/android/java_bridge_host.h"

namespace testing_support {

// Members are initialised in the order the header declares them: world before nets, and nets
// before the two networks taken from it. Reordering those declarations would break this.
AdsWorld::AdsWorld(bool android)
    : nets(world.service<ads::AdNetworks>()), pelion(nets.simulatedPelion()), vantor(nets.simulatedVantor()) {
  setOnline(true);
  for (ads::NetworkSettings* s : {&pelion.settings(), &vantor.settings()}) {
    s->latency = 0;
    s->length = 1;
  }
  // Elsewhere bridge stays null, which mark and toasts test for before they use it.
  if (android) {
    world.app().setPlatform(engine::Platform::Android);
    bridge = std::make_shared<FakeJavaBridge>(world.log());
    world.service<android::JavaBridgeHost>().setBridge(bridge);
  }
}

void AdsWorld::withIds(PelionVantorAds& ads) {
  ads.PelionApp_Id_And = "app-and";
  ads.PelionInterStitial_Id_And = "interstitial-and";
  ads.PelionRewardedVideo_Id_And = "rewarded-and";
  ads.VantorAdsId_And = "1000001";
  ads.Pelion_App_Id_Ios = "app-ios";
  ads.Pelion_InterStitial_Id_Ios = "interstitial-ios";
  ads.Pelion_RewardedVideo_Id_Ios = "rewarded-ios";
  ads.VantorAdsId_Ios = "1000002";
  ads.useToastTestMode = true;
  ads.dontDestroyOnload = true;
}

void AdsWorld::addScene(int index, std::function<void(PelionVantorAds&)> configure) {
  // The builder keeps its own copy of configure because it runs on every load of the scene. The
  // ids go in first, so configure can replace one.
  world.scenes().add(index, "Ads" + std::to_string(index), [configure](engine::World& w) {
    auto& ads = w.createObject("Ads").add<PelionVantorAds>();
    withIds(ads);
    if (configure) configure(ads);
  });
}

PelionVantorAds& AdsWorld::start(std::function<void(PelionVantorAds&)> configure) {
  addScene(0, std::move(configure));
  world.loadNow(0);
  return *world.find("Ads")->get<PelionVantorAds>();
}

VantorAds& AdsWorld::startVantorAds(std::function<void(VantorAds&)> configure, bool withPelionVantorAds) {
  world.scenes().add(0, "VantorAds", [configure, withPelionVantorAds](engine::World& w) {
    if (withPelionVantorAds) withIds(w.createObject("Ads").add<PelionVantorAds>());
    auto& ads = w.createObject("VantorAds").add<VantorAds>();
    ads.VantorAdsId = "2000001";
    ads.useToastTestMode = true;
    if (configure) configure(ads);
  });
  world.loadNow(0);
  return *world.find("VantorAds")->get<VantorAds>();
}

void AdsWorld::setOnline(bool online) {
  world.app().setReachabilityOverride(online ? engine::Reachability::ViaLocalAreaNetwork
                                             : engine::Reachability::NotReachable);
}

void AdsWorld::mark() {
  if (bridge) {
    // Toasts still queued belong before the mark, so they are let through first. This blocks for
    // as long as the bridge is held with a runnable waiting.
    bridge->drain();
    toastMark = bridge->shown().size();
  }
  logMark = world.log().memory().lines().size();
}

std::vector<AdsWorld::Toast> AdsWorld::toasts() {
  std::vector<Toast> out;
  if (!bridge) return out;
  bridge->drain();
  const auto shown = bridge->shown();
  for (size_t i = toastMark; i < shown.size(); ++i)
    out.push_back({shown[i].text, shown[i].duration == FakeJavaBridge::kLengthLong});
  return out;
}

std::vector<std::string> AdsWorld::logLines() {
  return world.log().memory().textsSince(logMark);
}

// Compares whole lines, so a line that merely contains the text is not counted.
size_t AdsWorld::count(std::string_view line) {
  const auto lines = logLines();
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace testing_support
