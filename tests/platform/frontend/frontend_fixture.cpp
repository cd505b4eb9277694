/*
 * Draws a hidden window's frame offscreen and reads back its pixels and depths, so that tests can
 * compare colours within a tolerance or count them.
 */
#include "frontend_fixture.h"

#include <cmath>
#include <set>

namespace frontend_test {

size_t Pixels::colours() const {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // Packs red, green and blue into one number, so (1, 2, 3) becomes 0x010203; pixels that differ
    // only in alpha count as one colour.
    seen.insert(static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
  }
  return seen.size();
}

void FrontendTest::openWindow(engine::World& world) {
  frontend::WindowOptions options;
  options.shown = false;
  std::string why;
  window_ = frontend::Window::open(world, options, why);
  ASSERT_TRUE(window_) << why;
}

Pixels FrontendTest::frame(std::vector<float>* depthAt, const std::vector<glm::ivec2>& depthPoints) {
  auto target = window_->drawOffscreen();
  Pixels p;
  p.rgba = target->readPixels();
  if (depthAt) {
    // Depths are appended in the order of the points, after whatever the caller's vector already
    // holds.
    for (glm::ivec2 point : depthPoints) depthAt->push_back(target->readDepth(point.x, point.y));
  }
  return p;
}

::testing::AssertionResult near(glm::vec4 actual, glm::vec4 expected, float tolerance) {
  // Alpha is not compared.
  for (int i = 0; i < 3; ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure()
             << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not (" << expected.r
             << ", " << expected.g << ", " << expected.b << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace frontend_test
