/*
 * Holds one blood amount that is set from outside, fades at the start of a frame and is copied by
 * overlays into their image's alpha.
 */
#include "platform/packages/screen_blood.h"

#include <algorithm>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/core/world.h"

namespace packages {

void ScreenBlood::setAmount(float amount) {
  amount_ = std::clamp(amount, 0.f, 1.f);
}

void ScreenBlood::onFrameStart(engine::World& world) {
  // The clamp in setAmount stops the fade at 0; at 0.5 per second a full amount lasts two seconds.
  if (amount_ > 0.f) setAmount(amount_ - fadePerSecond * world.time().deltaTime());
}

void ScreenBlood::onSceneUnload(engine::World& /*world*/) {
  amount_ = 0.f;
}

void BloodOverlay::onFrame() {
  if (auto* image = object().get<engine::ui::Image>())
    image->color.a = world().service<ScreenBlood>().amount();
}

}  // namespace packages
