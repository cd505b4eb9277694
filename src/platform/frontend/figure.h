#pragma once

#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/frontend/box_instance.h"

namespace engine {
class AnimationController;
}

namespace frontend {

// What an animated figure is doing, read from its animation controller's states by their names (a walk
// state is named "Walk", a strike "Attack", a flinch "Hit", a fall "Death").
enum class Motion { Idle, Walk, Run, Strike };

struct FigurePose {
  Motion motion = Motion::Idle;
  float phase = 0.f;   // 0..1 through the motion's cycle
  float flinch = 0.f;  // 0..1: how far the body recoils from a hit
  float fall = 0.f;    // 0..1: how far a dying body has fallen
};

FigurePose poseOf(const engine::AnimationController& animation);

struct FigureLook {
  glm::vec3 skin{0.42f, 0.55f, 0.36f};
  glm::vec3 shirt{0.35f, 0.3f, 0.4f};
  glm::vec3 trousers{0.2f, 0.22f, 0.3f};
};

// A low-poly standing figure (torso, head, two-part arms and legs) of about 1.8 units with its feet at
// the origin of `root` and its face towards +Z, in the pose given.
void addFigure(BoxList& out, const glm::mat4& root, const FigurePose& pose, const FigureLook& look);

}  // namespace frontend
