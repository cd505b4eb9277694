#pragma once

#include "platform/engine.h"
#include "platform/engine/physics/physics.h"

class GamePlayController;
class GamePlay_Desert;
class LevelController;

// Tells the level controller, frame by frame while auto-fire is on, whether a zombie's hit zone is the
// first thing straight out of the centre of the screen.
class EnemyRayCast : public engine::Component {
 public:
  static constexpr std::string_view kType = "EnemyRayCast";
  static constexpr float kMaxDistance = 1000.f;

  engine::Ray ray;
  engine::RaycastHit hit;
  engine::Ref<GamePlay_Desert> playControllerD;
  engine::Ref<GamePlayController> playController;

  void StartRayCastMode1();
  void StartRayCastMode2();
  void DetectEnemyOnFire();

  static void describe(engine::Describe<EnemyRayCast>& d);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void detect(LevelController* level, bool desert);
  // Casts the centre ray into `ray` and `hit`; false when nothing is hit (or there is no camera).
  bool cast();
};
