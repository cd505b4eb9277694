/*
 * Passes a shake request on as a trigger to the linked animation controller; with none linked,
 * nothing happens.
 */
#include "level/camera_shake.h"

void CameraShake::describe(engine::Describe<CameraShake>& d) {
  d.op("ShakeCamera", &CameraShake::ShakeCamera);
  d.field("CamerShakeAnimator", &CameraShake::CamerShakeAnimator);
}

void CameraShake::ShakeCamera() {
  if (engine::AnimationController* animator = CamerShakeAnimator.get())
    animator->setTrigger("CameraShakeTrigger");
}
