#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine.h"
#include "platform/frontend/window.h"

namespace frontend_test {

// A hidden window on SDL's offscreen driver: the renderer draws through Mesa's software rasteriser, so
// these tests need neither a display nor a GPU.
inline void useOffscreenDriver() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Mesa's driver keeps allocations that only its own globals reach; kept loaded until the end, its globals
  // stay readable to the leak checker.
  dlopen("swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

struct Pixels {
  std::vector<unsigned char> rgba;
  int width = 1280;
  int height = 720;

  glm::vec4 at(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.f;
  }
  // How many different colours a region holds (a blank frame has one).
  size_t colours() const;
};

class FrontendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { useOffscreenDriver(); }
  // The window goes before the world it shows (the tests' worlds are members of the derived fixtures).
  void TearDown() override { window_.reset(); }

  void openWindow(engine::World& world);
  // The frame as it would be drawn now, at 1280x720, with its depth.
  Pixels frame(std::vector<float>* depthAt = nullptr, const std::vector<glm::ivec2>& depthPoints = {});

  std::unique_ptr<frontend::Window> window_;
};

// Colours within a small tolerance (the rasteriser rounds).
::testing::AssertionResult near(glm::vec4 actual, glm::vec4 expected, float tolerance = 0.03f);

}  // namespace frontend_test
