/*
 * Casts a ray through the centre of the screen and stores the verdict in the level controller's
 * `isEnemy`, which LevelController::onFrame reads to fire by itself. The stored profile decides on
 * each frame whether the city or the desert controller is told. Both modes share detect, and the
 * desert one also logs what was hit. DetectEnemyOnFire uses the same ray but only logs.
 */
#include "level/enemy_ray_cast.h"

#include "level/level_controller.h"
#include "platform/engine/core/camera.h"

namespace {

bool isEnemyTag(const std::string& tag) {
  return tag == "bodyparts" || tag == "head";
}

}  // namespace

void EnemyRayCast::describe(engine::Describe<EnemyRayCast>& d) {
  d.op("StartRayCastMode1", &EnemyRayCast::StartRayCastMode1);
  d.op("StartRayCastMode2", &EnemyRayCast::StartRayCastMode2);
  d.op("DetectEnemyOnFire", &EnemyRayCast::DetectEnemyOnFire);
  d.field("playControllerD", &EnemyRayCast::playControllerD);
  d.field("playController", &EnemyRayCast::playController);
}

void EnemyRayCast::onFirstFrame() {
  // Only the reference for the map being played is filled; the other is left as it was.
  if (playingCity(world())) {
    playController = world().findObjectOfType<GamePlayController>();
    if (!playController)
      log().error("EnemyRayCast: the city is being played but there is no GamePlayController");
  } else {
    playControllerD = world().findObjectOfType<GamePlay_Desert>();
    if (!playControllerD)
      log().error("EnemyRayCast: the desert is being played but there is no GamePlay_Desert");
  }
}

void EnemyRayCast::onFrame() {
  if (playingCity(world())) {
    StartRayCastMode1();
  } else {
    StartRayCastMode2();
  }
}

void EnemyRayCast::StartRayCastMode1() {
  detect(playController.get(), false);
}

void EnemyRayCast::StartRayCastMode2() {
  detect(playControllerD.get(), true);
}

bool EnemyRayCast::cast() {
  engine::Camera* camera = engine::Camera::main(world());
  if (!camera) return false;
  // Viewport coordinates run from 0 to 1, so 0.5, 0.5 is the middle at any resolution.
  ray = camera->viewportPointToRay({0.5f, 0.5f, 0.f});
  auto found = world().service<engine::Physics>().raycast(ray, kMaxDistance);
  // A miss resets `hit`, so no old target lingers in it. Callers must test the result before they
  // use `hit.collider`.
  hit = found.value_or(engine::RaycastHit{});
  return found.has_value();
}

void EnemyRayCast::detect(LevelController* level, bool desert) {
  // With auto-fire off, `isEnemy` keeps its last value; the controller fires only when both flags
  // are set.
  if (!level || !level->isAutoFire) return;
  if (!cast()) {
    level->isEnemy = false;
    return;
  }
  if (desert) log().info(" " + hit.collider->object().name());
  if (isEnemyTag(hit.collider->tag())) {
    level->isEnemy = true;
    log().info("Enemy Detected.....");
  } else {
    level->isEnemy = false;
  }
}

void EnemyRayCast::DetectEnemyOnFire() {
  if (!cast()) return;
  log().info(" " + hit.collider->object().name());
  if (isEnemyTag(hit.collider->tag())) log().info("Enemy Detected..");
}
