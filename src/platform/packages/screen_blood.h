#pragma once

#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/core/service.h"

namespace packages {

// The screen blood effect's shared amount, 0 (none) to 1 (full), as a world service. It fades by
// `fadePerSecond` of scaled time, so a hit shows for a moment and a paused game keeps it.
class ScreenBlood : public engine::Service {
 public:
  explicit ScreenBlood(engine::World& /*world*/) {}

  float fadePerSecond = 0.5f;

  float amount() const { return amount_; }
  // Kept between 0 and 1.
  void setAmount(float amount);

  void onFrameStart(engine::World& world) override;
  void onSceneUnload(engine::World& world) override;

 private:
  float amount_ = 0.f;
};

// Shows the shared amount on its object's image: the image's alpha follows the amount.
class BloodOverlay : public engine::Component {
 public:
  static constexpr std::string_view kType = "BloodOverlay";

 protected:
  void onFrame() override;
};

}  // namespace packages
