#pragma once

#include "platform/engine.h"

// A notice that hides itself `time` seconds (scaled) after each time it is shown.
class HideObj : public engine::Component {
 public:
  static constexpr std::string_view kType = "HideObj";

  float time = 0.f;

  void hideObjects();

  static void describe(engine::Describe<HideObj>& d);

 protected:
  void onActivate() override;
};
