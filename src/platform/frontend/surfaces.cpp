/*
 * Paints the textures of the level texel by texel from arithmetic and seeded noise, without image
 * files. makeSurface picks a painter, and the painter fills a square Pixmap with opaque colours,
 * varying a base colour with grain() and, for some surfaces, adding joints or a line. Bricks,
 * blocks and dashes have sizes that divide kSize evenly, so that they meet at the edges when the
 * texture repeats.
 */
#include "platform/frontend/surfaces.h"

#include <cmath>

#include <glm/glm.hpp>

namespace frontend {

namespace {

constexpr int kSize = kSurfaceSize;

// Fine grain over a few octaves, repeating with the texture.
float grain(int x, int y, uint32_t seed) {
  float sum = 0.f;
  float weight = 0.5f;
  // Four octaves, of 8, 16, 32 and 64 cells across the texture, each at half the weight of the one
  // before. Adding cells to the seed gives each its own seed.
  for (int cells = 8; cells <= 64; cells *= 2) {
    const float scale = static_cast<float>(cells) / kSize;
    sum += smoothNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, cells, seed + cells) *
           weight;
    weight *= 0.5f;
  }
  // The weights add up to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; dividing by that makes the result
  // a true weighted average.
  return sum / 0.9375f;
}

Pixmap brick() {
  Pixmap p(kSize, kSize);
  const int rowHeight = kSize / 8;
  const int brickWidth = kSize / 4;
  for (int y = 0; y < kSize; ++y) {
    const int row = y / rowHeight;
    const int shift = (row % 2) * brickWidth / 2;
    for (int x = 0; x < kSize; ++x) {
      // Odd rows move by half a brick, 32 texels, and wrap: there x = 240 gives bx = 16, so the
      // brick cut by the right edge goes on at the left one.
      const int bx = (x + shift) % kSize;
      const int col = bx / brickWidth;
      const bool mortar = (y % rowHeight) < 3 || (bx % brickWidth) < 3;
      const float n = grain(x, y, 11);
      glm::vec3 c;
      if (mortar) {
        c = glm::vec3(0.62f, 0.6f, 0.55f) * (0.85f + 0.2f * n);
      } else {
        // Looked up by brick, not by texel, so that a whole brick shares one tone.
        const float tone = latticeNoise(col, row, 5) * 0.25f;
        c = glm::vec3(0.55f + tone, 0.22f + tone * 0.4f, 0.15f) * (0.8f + 0.35f * n);
      }
      p.set(x, y, glm::vec4(c, 1.f));
    }
  }
  return p;
}

Pixmap sand() {
  Pixmap p(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dunes = smoothNoise(static_cast<float>(x) / 64.f, static_cast<float>(y) / 32.f, 4, 3);
      const float n = grain(x, y, 21);
      const glm::vec3 c = glm::vec3(0.86f, 0.74f, 0.5f) * (0.8f + 0.15f * dunes + 0.12f * n);
      p.set(x, y, glm::vec4(c, 1.f));
    }
  }
  return p;
}

// The line is 7 texels wide, x from 125 to 131. Its dashes are 72 texels long with gaps of 56,
// which puts two in each texture height.
Pixmap road() {
  Pixmap p(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float n = grain(x, y, 31);
      const float speck = latticeNoise(x, y, 7) > 0.97f ? 0.15f : 0.f;
      glm::vec3 c = glm::vec3(0.24f, 0.24f, 0.26f) * (0.8f + 0.35f * n) + speck;
      // A dashed centre line along the texture's middle.
      if (std::abs(x - kSize / 2) < 4 && (y % 128) < 72)
        c = glm::vec3(0.85f, 0.8f, 0.55f) * (0.9f + 0.1f * n);
      p.set(x, y, glm::vec4(c, 1.f));
    }
  }
  return p;
}

Pixmap sandstone() {
  Pixmap p(kSize, kSize);
  const int rowHeight = kSize / 4;
  for (int y = 0; y < kSize; ++y) {
    const int row = y / rowHeight;
    for (int x = 0; x < kSize; ++x) {
      const int blockWidth = kSize / 2;
      const int bx = (x + (row % 2) * blockWidth / 2) % kSize;
      const bool joint = (y % rowHeight) < 2 || (bx % blockWidth) < 2;
      const float n = grain(x, y, 41);
      // Bands along y, about 18 texels apart; the grain inside the sine bends them so that they do
      // not run ruler-straight.
      const float layers = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.35f + n * 3.f);
      glm::vec3 c = glm::vec3(0.78f, 0.6f, 0.38f) * (0.8f + 0.12f * layers + 0.15f * n);
      if (joint) c *= 0.7f;
      p.set(x, y, glm::vec4(c, 1.f));
    }
  }
  return p;
}

Pixmap grass() {
  Pixmap p(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float n = grain(x, y, 51);
      const float blade = latticeNoise(x, y, 9);
      const glm::vec3 c = glm::vec3(0.22f, 0.36f, 0.16f) * (0.7f + 0.3f * n + 0.2f * blade);
      p.set(x, y, glm::vec4(c, 1.f));
    }
  }
  return p;
}

}  // namespace

Pixmap makeSurface(Surface surface) {
  switch (surface) {
    case Surface::Brick:
      return brick();
    case Surface::Sand:
      return sand();
    case Surface::Road:
      return road();
    case Surface::Sandstone:
      return sandstone();
    case Surface::Grass:
      return grass();
    // Plain and Count have no painter and come out white.
    default: {
      Pixmap white(kSize, kSize);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) white.set(x, y, glm::vec4(1.f));
      return white;
    }
  }
}

}  // namespace frontend
