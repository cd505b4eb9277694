/*
 * Converts between float colours and stored bytes, and makes noise by hashing lattice points.
 * blend reads with get and writes with set, so positions outside the picture are harmless in all
 * three: they read as clear and writes are dropped.
 */
#include "platform/frontend/pixmap.h"

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

namespace frontend {

namespace {
// Adding a half rounds to the nearest byte: 0.5 becomes 128.
uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

void Pixmap::set(int x, int y, glm::vec4 c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

glm::vec4 Pixmap::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.f);
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

void Pixmap::blend(int x, int y, glm::vec4 c) {
  const glm::vec4 under = get(x, y);
  const float a = c.a + under.a * (1.f - c.a);
  // Two clear colours leave nothing to show, and the division below would be by zero.
  if (a <= 0.f) return;
  const glm::vec3 rgb = (glm::vec3(c) * c.a + glm::vec3(under) * under.a * (1.f - c.a)) / a;
  set(x, y, glm::vec4(rgb, a));
}

float latticeNoise(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so the hash is the same on every platform.
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float smoothNoise(float x, float y, int period, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  auto at = [&](int ix, int iy) {
    // Wraps negatives too: with period 16, -1 becomes 15, so the pattern joins without a seam. The
    // period must be above zero.
    return latticeNoise(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  // Flattens the slope at lattice points, which hides the grid.
  const float sx = fx * fx * (3.f - 2.f * fx);
  const float sy = fy * fy * (3.f - 2.f * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

}  // namespace frontend
