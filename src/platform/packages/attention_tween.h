#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace packages {

// Makes its object pulse to draw the eye: while enabled, the scale goes from `from` to `to` and back,
// each way in `duration` seconds of real time (a paused game still pulses). Enabling starts again at
// `from`; disabling leaves the scale where it is, for the caller to set.
class AttentionTween : public engine::Component {
 public:
  static constexpr std::string_view kType = "AttentionTween";

  glm::vec3 from{1.f};
  glm::vec3 to{1.1f};
  float duration = 0.4f;

  static void describe(engine::Describe<AttentionTween>& d);

 protected:
  void onActivate() override;
  void onFrame() override;

 private:
  double elapsed_ = 0.0;
};

}  // namespace packages
