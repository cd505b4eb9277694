#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/event.h"

// The Pelion ad network's SDK as the game uses it: initialisation with an application id, interstitial
// objects per unit id, the network's single rewarded-video object and its events, ad requests.
namespace ads::pelion {

// What a load asks for. The game only ever sends the default request: no targeting, no keywords, no test
// devices.
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::string> testDevices;
  bool targeted = false;
};

class AdRequestBuilder {
 public:
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

struct AdEventArgs {};

struct AdFailedToLoadEventArgs {
  std::string message;
};

// The network's reward record of a watched video.
struct Reward {
  std::string type;
  double amount = 0;
};

// One interstitial advert for a unit id: loaded once, shown once.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // Releases the advert; it never loads or shows again.
  virtual void destroy() = 0;

  Event<InterstitialAd, AdEventArgs> onAdLoaded;
};

// The network's single rewarded-video object.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void loadAd(const AdRequest& request, std::string_view unitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;

  Event<RewardBasedVideoAd, AdEventArgs> onAdLoaded;
  Event<RewardBasedVideoAd, AdFailedToLoadEventArgs> onAdFailedToLoad;
  Event<RewardBasedVideoAd, AdEventArgs> onAdOpening;
  Event<RewardBasedVideoAd, AdEventArgs> onAdStarted;
  Event<RewardBasedVideoAd, Reward> onAdRewarded;
  Event<RewardBasedVideoAd, AdEventArgs> onAdClosed;
  Event<RewardBasedVideoAd, AdEventArgs> onAdLeavingApplication;
};

// Every event is delivered on the main thread, on a later frame than the call that caused it.
class Sdk {
 public:
  virtual ~Sdk() = default;
  virtual void initialize(std::string_view appId) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view unitId) = 0;
  virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
};

}  // namespace ads::pelion
