#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/frontend/surfaces.h"

namespace frontend {

// One box of the 3D view: everything in the level is drawn as boxes (walls as their colliders, figures
// as their limbs, fragments, projectiles, health bars, the gun in view).
struct BoxInstance {
  glm::mat4 place{1.f};  // position and rotation only
  glm::vec3 halfSize{0.5f};
  glm::vec4 colour{1.f};
  Surface surface = Surface::Plain;
  bool glow = false;  // self-lit: neither shaded nor fogged (flashes, tracers, health bars)
};

using BoxList = std::vector<BoxInstance>;

// A box around `centre` with half sizes `half`, both in the local units of `frame` (which may scale):
// the frame's scale is moved into the box's size so that its place stays rigid.
BoxInstance boxIn(const glm::mat4& frame, glm::vec3 centre, glm::vec3 half, glm::vec4 colour,
                  Surface surface = Surface::Plain, bool glow = false);

}  // namespace frontend
