#pragma once

#include "platform/engine.h"

// Gives a projectile object a fixed lifetime, counted in scaled time from its first frame.
class BulletScript : public engine::Component {
 public:
  static constexpr std::string_view kType = "BulletScript";

  float expiryTime = 0.f;

  static void describe(engine::Describe<BulletScript>& d);

 protected:
  void onFirstFrame() override;
};
