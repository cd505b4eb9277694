#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/scenes.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

#include "platform/shooter/weapon.h"

namespace shooter {

class AmmoStore;
class CameraLook;
class EquipArea;
class EquipSlot;
class InputDeviceManager;
class PlayerCharacter;
class ShooterInput;
class ShooterManager;

// What a gun is made of; the scene's data fills it.
struct GunSpec : WeaponSettings {
  std::string name = "Pistol";
  int loaded = -1;  // -1: a full clip
};

// A weapon object under `holder`, with its equip slot on the same object. Inactive until equipped.
Weapon& makeWeapon(engine::SceneObject& holder, const GunSpec& setup);

// A template of a projectile object (a "Bullet" or, with the flag, a "Rocket").
engine::Template projectileTemplate(std::string name, float speed, float damage, bool isRocketLauncher);

struct PlayerSpec {
  std::string name = "Player";
  std::string tag = "Player";
  glm::vec3 position{0.f};
  float maxHealth = 100.f;
  glm::vec3 eyeOffset{0.f, 1.6f, 0.f};
  glm::vec2 lookSpeed{2.f, 2.f};
  // Counts of the ammunition store's entries in order (its length is the number of kinds).
  std::vector<int> ammo{0, 0, 0, 0};
  // Guns in slot order.
  std::vector<GunSpec> guns;
  int startSlot = 0;
};

// The pieces of a built player, for the scene builder to wire further.
struct PlayerRig {
  engine::Ref<engine::SceneObject> root;
  engine::Ref<engine::SceneObject> camera;
  engine::Ref<PlayerCharacter> character;
  engine::Ref<ShooterManager> manager;
  engine::Ref<ShooterInput> input;
  engine::Ref<AmmoStore> ammo;
  engine::Ref<EquipArea> equipArea;
  engine::Ref<CameraLook> look;
  engine::Ref<InputDeviceManager> devices;  // on a root object of its own
  std::vector<engine::Ref<Weapon>> weapons;
  std::vector<engine::Ref<EquipSlot>> slots;
};

// A whole player: root (character, manager, input, ammunition store, equip area) with the camera as a
// child (look) and the guns under the camera, plus the input-device manager on its own root object
// named "InputDeviceManager".
PlayerRig buildPlayer(engine::World& world, const PlayerSpec& setup);

}  // namespace shooter
