/*
 * Builds a box from a frame that may be scaled, moving each axis's length out of the matrix and
 * into the half size.
 */
#include "platform/frontend/box_instance.h"

#include <glm/glm.hpp>

namespace frontend {

BoxInstance boxIn(const glm::mat4& frame, glm::vec3 centre, glm::vec3 half, glm::vec4 colour, Surface surface,
                  bool glow) {
  BoxInstance box;
  glm::vec3 axes[3];
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column(frame[i]);
    const float length = glm::length(column);
    // A collapsed axis stays zero instead of dividing by zero; length 2 turns half size 0.5 into
    // 1.
    axes[i] = length > 0.f ? column / length : glm::vec3(0.f);
    half[i] *= length;
  }
  box.place = glm::mat4(glm::vec4(axes[0], 0.f), glm::vec4(axes[1], 0.f), glm::vec4(axes[2], 0.f),
                        frame * glm::vec4(centre, 1.f));
  box.halfSize = half;
  box.colour = colour;
  box.surface = surface;
  box.glow = glow;
  return box;
}

}  // namespace frontend
