#include "platform/shooter/player_builder.h"

#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/shooter/ammo_store.h"
#include "platform/shooter/camera_look.h"
#include "platform/shooter/equip.h"
#include "platform/shooter/input_device_manager.h"
#include "platform/shooter/player_character.h"
#include "platform/shooter/projectile.h"
#include "platform/shooter/shooter_input.h"
#include "platform/shooter/shooter_manager.h"
#include "platform/shooter/weapon.h"

namespace shooter {

Weapon& makeWeapon(engine::SceneObject& holder, const GunSpec& spec) {
  engine::SceneObject& gun = holder.createChild(spec.name);
  gun.setActive(false);
  auto& w = gun.add<Weapon>();
  w.clipSize = spec.clipSize;
  w.loaded = spec.loaded < 0 ? spec.clipSize : spec.loaded;
  w.ammoKind = spec.ammoKind;
  w.fireRate = spec.fireRate;
  w.reloadTime = spec.reloadTime;
  w.reloadOneAtATime = spec.reloadOneAtATime;
  w.unlimitedAmmo = spec.unlimitedAmmo;
  w.autoReload = spec.autoReload;
  w.automatic = spec.automatic;
  w.damage = spec.damage;
  w.projectileSpeed = spec.projectileSpeed;
  w.range = spec.range;
  w.isRocketLauncher = spec.isRocketLauncher;
  w.projectile = spec.projectile;
  gun.add<EquipSlot>().weapon = w;
  return w;
}

engine::Template projectileTemplate(std::string name, float speed, float damage, bool isRocketLauncher) {
  return engine::Template{std::move(name), [speed, damage, isRocketLauncher](engine::SceneObject& root) {
                            auto& p = root.add<Projectile>();
                            p.speed = speed;
                            p.damage = damage;
                            p.isRocketLauncher = isRocketLauncher;
                          }};
}

PlayerRig buildPlayer(engine::World& world, const PlayerSpec& spec) {
  PlayerRig rig;
  engine::SceneObject& root = world.createObject(spec.name);
  root.setTag(spec.tag);
  root.transform().setPosition(spec.position);
  rig.root = root;

  auto& character = root.add<PlayerCharacter>();
  character.maxHealth = spec.maxHealth;
  character.changeHealth(spec.maxHealth);
  rig.character = character;

  auto& store = root.add<AmmoStore>();
  for (int count : spec.ammo) store.ammo.push_back(AmmoCounter{{}, count});
  rig.ammo = store;

  auto& manager = root.add<ShooterManager>();
  rig.manager = manager;

  engine::SceneObject& camera = root.createChild("Camera");
  camera.setTag("MainCamera");
  camera.transform().setLocalPosition(spec.eyeOffset);
  camera.add<engine::Camera>();
  auto& look = camera.add<CameraLook>();
  look.baseSpeedX = spec.lookSpeed.x;
  look.baseSpeedY = spec.lookSpeed.y;
  look.body = root;
  look.manager = manager;
  rig.camera = camera;
  rig.look = look;
  manager.aimFrom = camera;

  auto& area = root.add<EquipArea>();
  for (const GunSpec& gun : spec.guns) {
    Weapon& w = makeWeapon(camera, gun);
    w.ammoStore = store;
    rig.weapons.emplace_back(w);
    rig.slots.emplace_back(w.object().get<EquipSlot>());
  }
  area.slots = rig.slots;
  area.startSlot = spec.startSlot;
  area.manager = manager;
  manager.equipArea = area;
  rig.equipArea = area;

  auto& input = root.add<ShooterInput>();
  input.manager = manager;
  input.look = look;
  rig.input = input;

  rig.devices = world.createObject("InputDeviceManager").add<InputDeviceManager>();
  return rig;
}

}  // namespace shooter
