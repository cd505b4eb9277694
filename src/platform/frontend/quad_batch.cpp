/*
 * Builds the triangle corners of the canvas quads and extends the last run while texture and
 * scissor box stay the same, which keeps the drawing order.
 */
#include "platform/frontend/quad_batch.h"

namespace frontend {

void QuadBatch::clear() {
  vertices_.clear();
  runs_.clear();
}

void QuadBatch::add(glm::vec4 rect, GLuint texture, glm::vec4 colour, glm::vec4 uv) {
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().scissor != scissor_) {
    // The new run starts where the last one ends: after a run with first 6 and count 12 it starts
    // at corner 18.
    const int first = runs_.empty() ? 0 : runs_.back().first + runs_.back().count;
    runs_.push_back({texture, scissor_, first, 0});
  }
  // Two triangles: top left, top right, bottom right; top left, bottom right, bottom left.
  const float corners[kCornersPerQuad][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) {
    vertices_.insert(vertices_.end(), {rect.x + c[0] * rect.z, rect.y + c[1] * rect.w, uv.x + c[0] * uv.z,
                                       uv.y + c[1] * uv.w, colour.r, colour.g, colour.b, colour.a});
  }
  runs_.back().count += kCornersPerQuad;
}

}  // namespace frontend
