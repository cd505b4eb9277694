#pragma once

#include "platform/engine.h"
#include "platform/engine/animation/animation.h"
#include "platform/packages/projectile_effects.h"

// Shakes the camera rig when a projectile effect fires with its camera-shake option: the shake itself is
// an animation of the rig's controller.
class CameraShake : public engine::Component, public packages::CameraShaker {
 public:
  static constexpr std::string_view kType = "CameraShake";

  engine::Ref<engine::AnimationController> CamerShakeAnimator;

  void ShakeCamera();
  void shakeCamera() override { ShakeCamera(); }

  static void describe(engine::Describe<CameraShake>& d);
};
