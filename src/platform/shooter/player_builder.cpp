/*
 * Assembles a player as an object tree and wires its components to each other. The root takes the
 * character, ammunition store and manager first, because the camera's look, the guns and the equip
 * area created afterwards are handed references to them. Each gun becomes a child of the camera,
 * and the equip area receives the finished slot list in the order of the gun list.
 */
#include "platform/shooter/player_builder.h"

#include "platform/engine/core/camera.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/world.h"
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

Weapon& makeWeapon(engine::SceneObject& holder, const GunSpec& setup) {
  engine::SceneObject& gun = holder.createChild(setup.name);
  // Switched off before any component is added, so the weapon is not on an active object while its
  // settings are still incomplete.
  gun.setActive(false);
  auto& w = gun.add<Weapon>();
  // Copies only the settings part of the spec; the name went to the object above and the loaded
  // count needs the translation below.
  static_cast<WeaponSettings&>(w) = setup;
  // Any negative count means a full clip: a clip size of 12 with -1 loads 12, while an explicit 0
  // starts the gun empty.
  w.loaded = setup.loaded < 0 ? setup.clipSize : setup.loaded;
  gun.add<EquipSlot>().weapon = w;
  return w;
}

engine::Template projectileTemplate(std::string name, float speed, float damage, bool isRocketLauncher) {
  // The values are captured by copy, so the template stays usable after this call has returned.
  return engine::Template{std::move(name), [speed, damage, isRocketLauncher](engine::SceneObject& root) {
                            auto& p = root.add<Projectile>();
                            p.speed = speed;
                            p.damage = damage;
                            p.isRocketLauncher = isRocketLauncher;
                          }};
}

PlayerRig buildPlayer(engine::World& world, const PlayerSpec& setup) {
  PlayerRig rig;
  engine::SceneObject& root = world.createObject(setup.name);
  root.setTag(setup.tag);
  root.transform().setPosition(setup.position);
  rig.root = root;

  auto& character = root.add<PlayerCharacter>();
  character.maxHealth = setup.maxHealth;
  // Must follow the maximum, which caps it: with a maximum of 250, the other order would leave the
  // character at 100.
  character.changeHealth(setup.maxHealth);
  rig.character = character;

  auto& store = root.add<AmmoStore>();
  for (int count : setup.ammo) store.ammo.push_back(AmmoCounter{{}, count});
  rig.ammo = store;

  auto& manager = root.add<ShooterManager>();
  rig.manager = manager;

  engine::SceneObject& camera = root.createChild("Camera");
  camera.setTag("MainCamera");
  camera.transform().setLocalPosition(setup.eyeOffset);
  camera.add<engine::Camera>();
  auto& look = camera.add<CameraLook>();
  look.baseSpeedX = setup.lookSpeed.x;
  look.baseSpeedY = setup.lookSpeed.y;
  look.body = root;
  look.manager = manager;
  rig.camera = camera;
  rig.look = look;
  manager.aimFrom = camera;

  auto& area = root.add<EquipArea>();
  for (const GunSpec& gun : setup.guns) {
    Weapon& w = makeWeapon(camera, gun);
    w.ammoStore = store;
    rig.weapons.emplace_back(w);
    rig.slots.emplace_back(w.object().get<EquipSlot>());
  }
  area.slots = rig.slots;
  area.startSlot = setup.startSlot;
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
