#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/frontend/box_instance.h"
#include "platform/frontend/surfaces.h"

namespace engine {
class World;
}

namespace frontend {

// How a level looks beyond what its objects say: the surfaces of walls, the walkable floor and the ground
// around it, the sky and the fog. The program picks one per scene.
struct WorldLook {
  Surface walls = Surface::Brick;
  Surface floor = Surface::Road;
  Surface ground = Surface::Grass;
  glm::vec3 skyTop{0.32f, 0.46f, 0.7f};
  glm::vec3 horizon{0.7f, 0.74f, 0.78f};
  float fogDensity = 0.018f;  // per metre
};

// What the 3D view shows this frame, read from the world: the main camera's matrices, every box of the
// level, and the gun in view (drawn over the level so that it never sinks into a wall).
struct SceneView {
  bool hasCamera = false;
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  glm::vec3 eye{0.f};
  WorldLook look;
  BoxList boxes;
  BoxList held;
  // The held gun fired since the last read (for its sound), and whether it is a rocket launcher.
  bool shot = false;
  bool shotIsRocket = false;
};

// Reads the world into a SceneView. It draws what the world holds: solid box colliders as walls, the
// walkable grid as floor, every animated object with a body collider as a figure in its pose, fragments,
// projectiles and effect movers in flight, pictures placed in the world (health bars) facing the camera,
// the held weapon and its muzzle flash when its effect fires. It keeps only what it needs to see a shot
// (the fire counts of the effects it saw), by component id, never a pointer.
class SceneReader {
 public:
  // `aspect`: width / height of the view drawn.
  void read(engine::World& world, const WorldLook& look, float aspect, SceneView& out);

 private:
  std::unordered_map<uint64_t, int> fired_;
  int64_t flashUntilNs_ = 0;
};

}  // namespace frontend
