#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "platform/frontend/gl_program.h"

namespace frontend {

// The canvas's quads of one frame, in drawing order, gathered into runs that share a texture and a
// scissor box, so that the interface is drawn in a few draws rather than one a piece.
class QuadBatch {
 public:
  // Floats a corner: canvas position (2), texture coordinates (2), colour (4).
  static constexpr int kVertexFloats = 8;
  static constexpr int kCornersPerQuad = 6;

  struct Run {
    GLuint texture = 0;
    glm::ivec4 scissor{0};  // x, y from the bottom left, width, height, in framebuffer pixels
    int first = 0;          // corner
    int count = 0;
  };

  void clear();
  // The scissor box of the quads added from now on.
  void setScissor(glm::ivec4 box) { scissor_ = box; }
  // `rect` and `uv` as x, y, width, height: on the canvas (0,0 the top left) and in the texture.
  void add(glm::vec4 rect, GLuint texture, glm::vec4 colour, glm::vec4 uv);

  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<Run>& runs() const { return runs_; }

 private:
  glm::ivec4 scissor_{0};
  std::vector<float> vertices_;
  std::vector<Run> runs_;
};

}  // namespace frontend
