#pragma once

#include "platform/engine.h"

// Removes its object a fixed time after the object shows.
class DestroObj : public engine::Component {
 public:
  static constexpr std::string_view kType = "DestroObj";

  float time = 1.f;  // game seconds

  static void describe(engine::Describe<DestroObj>& d);

 protected:
  void onActivate() override;
};
