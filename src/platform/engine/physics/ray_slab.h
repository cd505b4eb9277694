#pragma once

#include <algorithm>

#include <glm/vec3.hpp>

namespace engine {

// 1 / direction per axis, finite where the direction is 0, for slabEntry.
inline glm::vec3 inverseOf(glm::vec3 d) {
  constexpr float big = 1e30f;
  return {d.x != 0.f ? 1.f / d.x : big, d.y != 0.f ? 1.f / d.y : big, d.z != 0.f ? 1.f / d.z : big};
}

// How far past maxDistance a ray still looks for bounds, so that float rounding in the test below never
// drops a box that the exact shape test would hit.
inline float rayReach(float maxDistance) {
  return maxDistance * (1.f + 1e-5f) + 1e-3f;
}

// Where the ray from `origin` enters the box [lo, hi] no later than `reach`, or a negative number when it
// misses. `inverseDirection` holds 1 / direction per axis, a huge finite number where the direction is 0
// (0 x 1e30 is 0, so no axis needs a special case). A ray that starts inside enters at 0.
inline float slabEntry(glm::vec3 lo, glm::vec3 hi, glm::vec3 origin, glm::vec3 inverseDirection,
                       float reach) {
  float tmin = 0.f, tmax = reach;
  for (int i = 0; i < 3; ++i) {
    const float t1 = (lo[i] - origin[i]) * inverseDirection[i];
    const float t2 = (hi[i] - origin[i]) * inverseDirection[i];
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
  }
  return tmin <= tmax ? tmin : -1.f;
}

}  // namespace engine
