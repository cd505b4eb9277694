#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/physics/collider.h"

// Geometry of world shapes for the physics: ray entry points and overlap tests. Worked in double
// precision so that a ray of a thousand units still meets a head-sized sphere exactly where it should.
namespace engine::shapes {

// Where a ray (unit direction) enters the shape within maxDistance: distance and outward normal. A ray
// that starts inside the shape does not enter it.
bool raycast(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance,
             float& distance, glm::vec3& normal);

// Whether the ray passes through the shape's bounds within maxDistance (a cheap test before raycast).
// `inverseDirection` holds 1 / direction per axis, a huge finite number where the direction is 0.
bool rayMeetsBounds(const WorldShape& shape, glm::vec3 origin, glm::vec3 inverseDirection, float maxDistance);

bool boundsOverlap(const WorldShape& a, const WorldShape& b);
// Touching counts as overlapping.
bool overlap(const WorldShape& a, const WorldShape& b);

WorldShape makeSphere(glm::vec3 center, float radius);

}  // namespace engine::shapes
