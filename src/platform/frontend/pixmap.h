#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace frontend {

// A picture in memory: RGBA bytes, rows from the top.
struct Pixmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Pixels at each edge drawn at their own size however far the picture stretches (a frame's rounded
  // corners and border); 0 stretches the whole picture.
  int border = 0;

  Pixmap() = default;
  Pixmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  // Colour components 0..1, kept within range.
  void set(int x, int y, glm::vec4 colour);
  glm::vec4 get(int x, int y) const;
  // Lays `colour` over the pixel by its alpha.
  void blend(int x, int y, glm::vec4 colour);
};

// A repeatable noise value 0..1 for an integer lattice point (no state: the same point, the same value).
float latticeNoise(int x, int y, uint32_t seed);
// Smooth value noise 0..1 at a point, repeating every `period` lattice units.
float smoothNoise(float x, float y, int period, uint32_t seed);

}  // namespace frontend
