#include "content/level_scenes.h"

#include <map>

#include "content/scenes.h"
#include "level/bullet_script.h"
#include "level/camera_shake.h"
#include "level/enemy_ray_cast.h"
#include "level/level_controller.h"
#include "level/level_handler.h"
#include "level/my_bullet.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/navigation/nav_grid.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/packages/projectile_effects.h"
#include "platform/shooter.h"

namespace content {

namespace {

constexpr float kWallHeight = 3.f;
constexpr float kProjectileLifetime = 4.f;

// A projectile of the weapon system that also keeps the game's lifetime and contact log.
engine::Template projectileOf(const shooter::WeaponSettings& gun) {
  const bool rocket = gun.isRocketLauncher;
  engine::Template shot =
      shooter::projectileTemplate(rocket ? "Rocket" : "Bullet", gun.projectileSpeed, gun.damage, rocket);
  shot.build = [flight = shot.build](engine::SceneObject& root) {
    flight(root);
    root.add<BulletScript>().expiryTime = kProjectileLifetime;
    auto& touch = root.add<engine::SphereCollider>();
    touch.isTrigger = true;
    touch.radius = 0.05f;
    root.add<MyBullet>();
  };
  return shot;
}

shooter::PlayerSpec playerSpec(const LevelData& data) {
  shooter::PlayerSpec player;
  player.ammo = {0, 0, 0, 0};  // the stored totals are added on top at the start of the level
  for (const GunInfo& gun : data.guns) {
    shooter::GunSpec g;
    static_cast<shooter::WeaponSettings&>(g) = gun.settings;
    g.name = gun.name;
    g.projectile = projectileOf(gun.settings);
    player.guns.push_back(std::move(g));
  }
  return player;
}

// The camera rig's shake: a short clip played on "CameraShakeTrigger".
void addCameraShake(engine::SceneObject& camera) {
  auto& anim = camera.add<engine::AnimationController>();
  anim.addTrigger("CameraShakeTrigger");
  anim.addState("Still", 1.f);
  anim.addState("Shake", 0.25f, false);
  anim.addTransition("Still", "Shake", {{"CameraShakeTrigger", true}});
  // Each shake starts the clip again; its last frame is the rig at rest.
  anim.addTransition("Shake", "Shake", {{"CameraShakeTrigger", true}});
  camera.add<CameraShake>().CamerShakeAnimator = anim;
}

// Every shot shows a flash at the muzzle; the rocket launcher's also leaves a trail and shakes the camera.
void addMuzzleEffects(const shooter::PlayerRig& rig) {
  for (const auto& ref : rig.weapons) {
    shooter::Weapon* weapon = ref.get();
    auto& effect = weapon->object().add<packages::ProjectileEffect>();
    effect.muzzleFlash = engine::Template{"MuzzleFlash", [](engine::SceneObject&) {}};
    if (weapon->isRocketLauncher) {
      effect.projectile = engine::Template{"RocketTrail", [](engine::SceneObject&) {}};
      effect.speed = weapon->projectileSpeed;
      effect.cameraShake = true;
    }
    weapon->onFire.add(effect, "Fire");
  }
}

// Walls of a map: one box per run of wall cells along a row.
void addWalls(engine::SceneObject& parent, const LevelMap& map) {
  const float cell = LevelMap::kCellSize;
  for (int r = 0; r < map.height(); ++r) {
    const std::string& row = map.rows[r];
    for (int c = 0; c < map.width();) {
      if (row[c] != LevelMap::kWall) {
        ++c;
        continue;
      }
      int end = c;
      while (end < map.width() && row[end] == LevelMap::kWall) ++end;
      engine::SceneObject& wall = parent.createChild("Wall");
      const glm::vec3 first = map.position({c, r});
      const float length = static_cast<float>(end - c) * cell;
      wall.transform().setLocalPosition({first.x - cell / 2.f + length / 2.f, kWallHeight / 2.f, first.z});
      wall.add<engine::BoxCollider>().size = {length, kWallHeight, cell};
      c = end;
    }
  }
}

void addNavGrid(engine::World& world, engine::SceneObject& object, const LevelMap& map,
                const std::string& file) {
  // The map was checked when the data was read; the grid reads the same characters.
  const engine::NavMapResult result = object.add<engine::NavGrid>().build(map.rows, LevelMap::kCellSize);
  if (!result.ok) world.log().errorf("{}:{}: {}", file, result.line, result.error);
}

// The level object: its LevelHandler with the kill target, the zombie templates and the spawn markers.
engine::SceneObject& addLevelObject(engine::World& world, const std::string& name, const LevelInfo& level,
                                    const std::map<std::string, engine::Template, std::less<>>& templates) {
  engine::SceneObject& object = world.createObject(name);
  object.setActive(false);
  auto& handler = object.add<LevelHandler>();
  handler.noOffZombies = level.killTarget;
  for (const std::string& kind : level.zombies) handler.levelZombies.push_back(templates.at(kind));
  const glm::vec3 start = level.map.position(level.map.playerStart);
  for (size_t i = 0; i < level.map.spawns.size(); ++i) {
    engine::SceneObject& marker = object.createChild("Spawn_" + std::to_string(i));
    const glm::vec3 at = level.map.position(level.map.spawns[i]);
    marker.transform().setLocalPosition(at);
    // Zombies rise facing the player's start.
    if (start != at) marker.transform().setLocalRotation(engine::lookRotation(start - at));
    handler.levelZombiesPos.emplace_back(marker);
  }
  return object;
}

void buildLevelScene(engine::World& world, const LevelData& data, bool city) {
  addSharedComponents(world);
  // Rays see no triggers: the crosshair's ray must not stop at the player's own bullets in flight.
  world.service<engine::Physics>().queriesHitTriggers = false;
  const std::vector<LevelInfo>& levels = city ? data.city : data.desert;
  const std::string prefix = city ? "City" : "Desert";

  std::map<std::string, engine::Template, std::less<>> templates;
  for (const auto& [name, kind] : data.zombieKinds) templates.emplace(name, zombieTemplate(kind));

  engine::SceneObject& controllerObject = world.createObject("GameController");
  LevelController& controller =
      city ? static_cast<LevelController&>(controllerObject.add<GamePlayController>())
           : controllerObject.add<GamePlay_Desert>();
  controller.offers = data.offers;
  world.createObject("EnemyRayCast").add<EnemyRayCast>();

  const shooter::PlayerRig rig = shooter::buildPlayer(world, playerSpec(data));
  controller.Player = rig.root;
  controller.playerWeapons = rig.slots;
  // The player's defeat fails the level (GameFail tells it from the health the level's end takes).
  rig.character->onDead.add(controller, "GameFail");
  addCameraShake(*rig.camera);
  addMuzzleEffects(rig);

  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelInfo& level = levels[i];
    const std::string n = std::to_string(i);
    const std::string file = fmt::format("levels/{}_{:02}.txt", city ? "city" : "desert", i);
    engine::SceneObject& levelObject = addLevelObject(world, prefix + "Level_" + n, level, templates);
    controller.gameLevels.emplace_back(levelObject);
    if (city) {
      engine::SceneObject& scenery = world.createObject("CityScenery_" + n);
      scenery.setActive(false);
      addWalls(scenery, level.map);
      controller.levelsChapter1.emplace_back(scenery);
      engine::SceneObject& road = world.createObject("CityRoad_" + n);
      road.setActive(false);
      addNavGrid(world, road, level.map, file);
      controller.roadNaveMesh.emplace_back(road);
    } else {
      // The desert has no separate scenery or road: its level object carries both.
      addWalls(levelObject.createChild("Scenery"), level.map);
      addNavGrid(world, levelObject.createChild("Ground"), level.map, file);
    }
    engine::SceneObject& start = world.createObject("PlayerStart_" + n);
    start.transform().setPosition(level.map.position(level.map.playerStart));
    controller.PlayerPos.emplace_back(start);
  }

  buildLevelHud(world, controller, levels, data.offers);
}

}  // namespace

void registerLevelScenes(engine::World& world, std::shared_ptr<const LevelData> data) {
  world.scenes().add(kCityLevelScene, std::string(kCityLevelName),
                     [data](engine::World& w) { buildLevelScene(w, *data, true); });
  world.scenes().add(kDesertLevelScene, std::string(kDesertLevelName),
                     [data](engine::World& w) { buildLevelScene(w, *data, false); });
}

void registerLevelScenes(engine::World& world) {
  try {
    registerLevelScenes(
        world, std::make_shared<const LevelData>(loadLevelData(world.service<ContentFolder>().path())));
  } catch (const DataError& e) {
    world.log().error(e.what());
    throw;
  }
}

}  // namespace content
