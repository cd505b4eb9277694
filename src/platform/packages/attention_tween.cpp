#include "platform/packages/attention_tween.h"

#include <cmath>

#include <glm/common.hpp>

#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"

namespace packages {

void AttentionTween::onActivate() {
  elapsed_ = 0.0;
  transform().setLocalScale(from);
}

void AttentionTween::onFrame() {
  elapsed_ += world().time().unscaledDeltaTime();
  if (duration <= 0.f) {
    transform().setLocalScale(to);
    return;
  }
  // Ping-pong: 0 -> 1 over the first duration, back to 0 over the second.
  const double phase = std::fmod(elapsed_ / duration, 2.0);
  const float t = static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
  // Eased at both ends so the pulse breathes rather than ticks.
  const float eased = t * t * (3.f - 2.f * t);
  transform().setLocalScale(glm::mix(from, to, eased));
}

void AttentionTween::describe(engine::Describe<AttentionTween>& d) {
  d.field("from", &AttentionTween::from);
  d.field("to", &AttentionTween::to);
  d.field("duration", &AttentionTween::duration);
}

}  // namespace packages
