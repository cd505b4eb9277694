#pragma once

#include "platform/engine.h"
#include "platform/engine/physics/physics.h"

// Writes what a projectile's trigger touches to the log; the damage itself is the projectile's.
class MyBullet : public engine::Component {
 public:
  static constexpr std::string_view kType = "MyBullet";

  engine::Ray ray;
  engine::RaycastHit hit;

 protected:
  void onTriggerEnter(engine::Collider& other) override;
};
