/*
 * Empties the image's bar on activation, then adds each frame's fraction of `seconds` until the
 * image's own clamp stops it at full.
 */
#include "platform/engine/ui/fill_animation.h"

#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui.h"

namespace engine::ui {

void FillAnimation::onActivate() {
  if (Image* bar = image.get()) bar->setFillAmount(0.f);
}

void FillAnimation::onFrame() {
  Image* bar = image.get();
  if (!bar) return;
  // A zero or negative time fills the bar in one frame.
  const float step = seconds > 0.f ? world().time().deltaTime() / seconds : 1.f;
  bar->setFillAmount(bar->fillAmount() + step);
}

void FillAnimation::describe(Describe<FillAnimation>& d) {
  d.field("image", &FillAnimation::image);
  d.field("seconds", &FillAnimation::seconds);
}

}  // namespace engine::ui
