#include "platform/frontend/quad_batch.h"

#include <gtest/gtest.h>

namespace {

using frontend::QuadBatch;

constexpr glm::vec4 kWhite{1.f};
constexpr glm::vec4 kWholeTexture{0.f, 0.f, 1.f, 1.f};

// Quads in drawing order: those that follow one another with the same texture and scissor box share a
// run; a change of either starts the next run, and a texture coming back later does not join its old run
// (the order of drawing is kept).
TEST(QuadBatchTest, RunsShareATextureAndAScissorBoxInDrawingOrder) {
  const glm::ivec4 canvas{0, 0, 1280, 720};
  const glm::ivec4 panel{100, 100, 200, 200};
  struct Step {
    GLuint texture;
    glm::ivec4 scissor;
  };
  const Step steps[] = {{1, canvas}, {1, canvas}, {2, canvas}, {1, canvas}, {1, panel}, {1, panel}};
  QuadBatch batch;
  for (const Step& s : steps) {
    batch.setScissor(s.scissor);
    batch.add({0.f, 0.f, 10.f, 10.f}, s.texture, kWhite, kWholeTexture);
  }
  struct Expected {
    GLuint texture;
    glm::ivec4 scissor;
    int quads;
  };
  const Expected expected[] = {{1, canvas, 2}, {2, canvas, 1}, {1, canvas, 1}, {1, panel, 2}};
  ASSERT_EQ(batch.runs().size(), std::size(expected));
  int corner = 0;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const QuadBatch::Run& run = batch.runs()[i];
    EXPECT_EQ(run.texture, expected[i].texture) << i;
    EXPECT_EQ(run.scissor, expected[i].scissor) << i;
    EXPECT_EQ(run.first, corner) << i;
    EXPECT_EQ(run.count, expected[i].quads * QuadBatch::kCornersPerQuad) << i;
    corner += run.count;
  }
  EXPECT_EQ(batch.vertices().size(), static_cast<size_t>(corner) * QuadBatch::kVertexFloats);
  batch.clear();
  EXPECT_TRUE(batch.runs().empty());
  EXPECT_TRUE(batch.vertices().empty());
}

// The quad covers its rectangle with the part of the texture asked for, in its tint: the corners are
// the rectangle's, each with the matching texture point.
TEST(QuadBatchTest, CornersSpanTheRectangleAndTheTexturePart) {
  QuadBatch batch;
  const glm::vec4 tint{0.9f, 0.1f, 0.2f, 0.5f};
  batch.add({100.f, 50.f, 40.f, 20.f}, 7, tint, {0.25f, 0.f, 0.5f, 1.f});
  ASSERT_EQ(batch.vertices().size(),
            static_cast<size_t>(QuadBatch::kCornersPerQuad * QuadBatch::kVertexFloats));
  for (int c = 0; c < QuadBatch::kCornersPerQuad; ++c) {
    const float* v = &batch.vertices()[static_cast<size_t>(c) * QuadBatch::kVertexFloats];
    const float across = (v[0] - 100.f) / 40.f;  // 0 at the left edge, 1 at the right
    const float down = (v[1] - 50.f) / 20.f;
    EXPECT_TRUE(across == 0.f || across == 1.f) << c;
    EXPECT_TRUE(down == 0.f || down == 1.f) << c;
    EXPECT_FLOAT_EQ(v[2], 0.25f + 0.5f * across) << c;
    EXPECT_FLOAT_EQ(v[3], down) << c;
    EXPECT_EQ(glm::vec4(v[4], v[5], v[6], v[7]), tint) << c;
  }
  // Two triangles that together cover the rectangle: each of its four corners is used.
  int corners[2][2] = {};
  for (int c = 0; c < QuadBatch::kCornersPerQuad; ++c) {
    const float* v = &batch.vertices()[static_cast<size_t>(c) * QuadBatch::kVertexFloats];
    ++corners[v[0] > 100.f][v[1] > 50.f];
  }
  for (auto& column : corners)
    for (int used : column) EXPECT_GT(used, 0);
}

}  // namespace
