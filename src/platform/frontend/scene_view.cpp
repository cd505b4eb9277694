/*
 * Turns the live world into plain lists of boxes for drawing. read takes the main camera's
 * matrices, then lets one helper for each kind of thing collect its live components and append
 * their boxes; the held weapon goes into a list of its own. Two things carry over between calls:
 * the shot count last seen for each effect, whose rise marks a new shot, and the time until which
 * the flash shows. Without a camera it stops early and leaves the lists empty.
 */
#include "platform/frontend/scene_view.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/camera.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_grid.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/ui/ui.h"
#include "platform/frontend/figure.h"
#include "platform/packages/mesh_explosion.h"
#include "platform/packages/projectile_effects.h"
#include "platform/shooter/projectile.h"
#include "platform/shooter/weapon.h"

namespace frontend {

namespace {

// 60 ms, so that the flash lasts three or four frames at 60 a second.
constexpr int64_t kFlashNs = 60'000'000;
// The ground is a square of 800 units about the world's origin and does not follow the camera.
constexpr float kGroundHalf = 400.f;

// Gathers the components of type T whose objects are active in the hierarchy and not waiting to be
// destroyed. The cast relies on instancesOf keeping to the type it was asked for.
template <typename T>
std::vector<T*> live(engine::World& world) {
  std::vector<T*> out;
  for (engine::Component* c : world.instancesOf(engine::typeInfo<T>())) {
    if (c->object().activeInHierarchy() && !c->object().isPendingDestroy()) out.push_back(static_cast<T*>(c));
  }
  return out;
}

// Walks up the parents to the root. An object counts as being under itself, so a weapon on the
// camera's own object is found too.
bool isUnder(const engine::SceneObject& object, const engine::SceneObject& ancestor) {
  for (const engine::SceneObject* p = &object; p; p = p->parent()) {
    if (p == &ancestor) return true;
  }
  return false;
}

// A Rect on the object or on a parent places an image on the canvas; addWorldPictures leaves such
// images out.
bool hasUiRect(const engine::SceneObject& object) {
  for (const engine::SceneObject* p = &object; p; p = p->parent()) {
    if (p->get<engine::ui::Rect>()) return true;
  }
  return false;
}

// A figure shows while its body does: an active capsule among its descendants (a body blown apart is
// hidden, its fragments fly instead).
bool hasVisibleBody(const engine::SceneObject& object) {
  for (const engine::CapsuleCollider* body : object.getAllInChildren<engine::CapsuleCollider>()) {
    if (body->object().activeInHierarchy()) return true;
  }
  return false;
}

FigureLook lookFor(uint64_t id) {
  // Each figure dressed a little differently, the same every frame.
  const float a = latticeNoise(static_cast<int>(id), 1, 77);
  const float b = latticeNoise(static_cast<int>(id), 2, 77);
  FigureLook look;
  look.skin = glm::vec3(0.45f + 0.12f * a, 0.66f + 0.1f * b, 0.38f);
  look.shirt = glm::mix(glm::vec3(0.7f, 0.2f, 0.16f), glm::vec3(0.3f, 0.42f, 0.7f), a);
  look.trousers = glm::mix(glm::vec3(0.28f, 0.3f, 0.45f), glm::vec3(0.45f, 0.38f, 0.25f), b);
  return look;
}

void addFloor(engine::World& world, const WorldLook& look, BoxList& out) {
  float groundTop = 0.f;
  for (engine::NavGrid* grid : live<engine::NavGrid>(world)) {
    const glm::vec3 o = grid->origin();
    const float w = static_cast<float>(grid->width()) * grid->cellSize();
    const float d = static_cast<float>(grid->depth()) * grid->cellSize();
    // The slab is 0.1 thick and hangs below the grid: its centre is 0.05 down and its half height
    // 0.05, so its top is at the grid's own height.
    out.push_back(boxIn(glm::mat4(1.f), {o.x + w / 2.f, o.y - 0.05f, o.z + d / 2.f},
                        {w / 2.f, 0.05f, d / 2.f}, glm::vec4(1.f), look.floor));
    // The ground lies at least 0.02 under the lowest grid, or the two surfaces would flicker
    // through each other. Grids at 0 and -1 give -1.02; without a grid it stays at 0.
    groundTop = std::min(groundTop, o.y - 0.02f);
  }
  out.push_back(boxIn(glm::mat4(1.f), {0.f, groundTop - 0.5f, 0.f}, {kGroundHalf, 0.5f, kGroundHalf},
                      glm::vec4(1.f), look.ground));
}

void addWalls(engine::World& world, const WorldLook& look, BoxList& out) {
  // Walls are drawn straight from the box colliders, so what is seen matches what is solid.
  // Triggers and disabled colliders are passed over.
  for (engine::BoxCollider* box : live<engine::BoxCollider>(world)) {
    if (box->isTrigger || !box->enabled()) continue;
    const engine::WorldShape& shape = box->worldShape();
    BoxInstance wall;
    wall.place = glm::mat4(glm::vec4(shape.axes[0], 0.f), glm::vec4(shape.axes[1], 0.f),
                           glm::vec4(shape.axes[2], 0.f), glm::vec4(shape.center, 1.f));
    wall.halfSize = shape.halfExtents;
    wall.surface = look.walls;
    out.push_back(wall);
  }
}

void addFigures(engine::World& world, BoxList& out) {
  for (engine::AnimationController* animation : live<engine::AnimationController>(world)) {
    engine::SceneObject& object = animation->object();
    if (!hasVisibleBody(object)) continue;
    // The creation order seeds the look, so a figure keeps its clothes while others come and go.
    addFigure(out, object.transform().localToWorld(), poseOf(*animation),
              lookFor(animation->creationOrder()));
  }
}

void addFlying(engine::World& world, BoxList& out) {
  for (packages::Fragment* piece : live<packages::Fragment>(world)) {
    // A half size of 0.5 makes a cube of side 1, which the fragment's own transform then scales
    // and turns.
    out.push_back(boxIn(piece->transform().localToWorld(), glm::vec3(0.f), glm::vec3(0.5f),
                        glm::vec4(0.45f, 0.12f, 0.1f, 1.f)));
  }
  for (shooter::Projectile* shot : live<shooter::Projectile>(world)) {
    if (shot->hasStopped()) continue;
    // A direction of length zero cannot be normalised and would spread NaN through the matrix, so
    // it falls back to the z axis.
    const glm::vec3 dir =
        glm::length(shot->direction) > 0.f ? glm::normalize(shot->direction) : glm::vec3(0, 0, 1);
    const glm::mat4 frame = glm::translate(glm::mat4(1.f), shot->transform().position()) *
                            glm::mat4_cast(engine::lookRotation(dir));
    if (shot->isRocketLauncher) {
      out.push_back(boxIn(frame, glm::vec3(0.f), {0.07f, 0.07f, 0.35f}, glm::vec4(0.35f, 0.38f, 0.3f, 1.f)));
      out.push_back(boxIn(frame, {0.f, 0.f, -0.5f}, {0.09f, 0.09f, 0.18f}, glm::vec4(1.f, 0.6f, 0.15f, 1.f),
                          Surface::Plain, true));
    } else {
      // The box runs from z -1.2 to 0, so the streak trails behind the shot's position and does
      // not reach ahead of it.
      out.push_back(boxIn(frame, {0.f, 0.f, -0.6f}, {0.015f, 0.015f, 0.6f}, glm::vec4(1.f, 0.9f, 0.5f, 1.f),
                          Surface::Plain, true));
    }
  }
  for (packages::EffectMover* trail : live<packages::EffectMover>(world)) {
    out.push_back(boxIn(trail->transform().localToWorld(), glm::vec3(0.f), glm::vec3(0.08f),
                        glm::vec4(1.f, 0.55f, 0.2f, 1.f), Surface::Plain, true));
  }
}

// Pictures placed in the world rather than on the canvas (a zombie's health bar): a bar facing the camera,
// filled from the left.
void addWorldPictures(engine::World& world, const glm::quat& facing, BoxList& out) {
  for (engine::ui::Image* image : live<engine::ui::Image>(world)) {
    if (hasUiRect(image->object())) continue;
    const glm::mat4 frame =
        glm::translate(glm::mat4(1.f), image->transform().position()) * glm::mat4_cast(facing);
    const float fill = image->fillAmount();
    // The dark backing is slightly larger than the bar and set 0.01 farther from the camera, so
    // the filled part lies in front and keeps a rim.
    out.push_back(boxIn(frame, {0.f, 0.f, 0.01f}, {0.52f, 0.07f, 0.005f}, glm::vec4(0.05f, 0.05f, 0.05f, 1.f),
                        Surface::Plain, true));
    // An empty bar shows its backing alone.
    if (fill <= 0.f) continue;
    const glm::vec3 tint = glm::mix(glm::vec3(0.9f, 0.1f, 0.08f), glm::vec3(0.2f, 0.85f, 0.2f), fill);
    // Centre and half width both follow the fill, which pins the left end at -0.5: a fill of 0.4
    // reaches from -0.5 to -0.1.
    out.push_back(boxIn(frame, {-0.5f + fill * 0.5f, 0.f, 0.f}, {fill * 0.5f, 0.05f, 0.005f},
                        glm::vec4(tint, 1.f) * image->color, Surface::Plain, true));
  }
}

// The gun in the player's hands: a pistol, a rifle for an automatic, a tube for a rocket launcher.
void addHeldWeapon(const engine::Camera& camera, const shooter::Weapon& weapon, bool flash, BoxList& out) {
  // While the flash shows, the gun sits 0.03 nearer the eye, which reads as recoil.
  const float kick = flash ? -0.03f : 0.f;
  // A gun of life size a little below and right of the eye, drawn at 60% so that it leaves the view free.
  const glm::mat4 hand = camera.transform().localToWorld() *
                         glm::translate(glm::mat4(1.f), {0.17f, -0.15f, 0.5f + kick}) *
                         glm::scale(glm::mat4(1.f), glm::vec3(0.6f));
  const glm::vec4 metal(0.16f, 0.17f, 0.19f, 1.f);
  const glm::vec4 grip(0.28f, 0.2f, 0.12f, 1.f);
  // Where the flash sits along the barrel, just past its end: the pistol's ends at 0.06 + 0.14 =
  // 0.2, the rifle's at 0.5 and the tube's at 0.55. A change to the boxes needs a matching change
  // here.
  float muzzle = 0.25f;
  if (weapon.isRocketLauncher) {
    out.push_back(boxIn(hand, {0.f, 0.02f, 0.1f}, {0.07f, 0.07f, 0.45f}, glm::vec4(0.3f, 0.36f, 0.24f, 1.f)));
    out.push_back(boxIn(hand, {0.f, -0.09f, 0.f}, {0.025f, 0.06f, 0.03f}, grip));
    muzzle = 0.58f;
  } else if (weapon.automatic) {
    out.push_back(boxIn(hand, {0.f, 0.f, 0.08f}, {0.035f, 0.05f, 0.3f}, metal));
    out.push_back(boxIn(hand, {0.f, 0.01f, 0.42f}, {0.015f, 0.015f, 0.08f}, metal));
    out.push_back(boxIn(hand, {0.f, -0.09f, 0.05f}, {0.025f, 0.07f, 0.03f}, metal));
    out.push_back(boxIn(hand, {0.f, -0.05f, -0.22f}, {0.03f, 0.06f, 0.08f}, grip));
    muzzle = 0.52f;
  } else {
    out.push_back(boxIn(hand, {0.f, 0.f, 0.06f}, {0.025f, 0.035f, 0.14f}, metal));
    out.push_back(boxIn(hand, {0.f, -0.08f, -0.02f}, {0.022f, 0.07f, 0.03f}, grip));
  }
  if (flash) {
    out.push_back(boxIn(hand, {0.f, 0.01f, muzzle}, {0.035f, 0.035f, 0.03f},
                        glm::vec4(1.f, 0.85f, 0.35f, 1.f), Surface::Plain, true));
    // A thin bar turned an eighth of a turn about the barrel adds a slanting streak to the flash.
    out.push_back(boxIn(hand * glm::rotate(glm::mat4(1.f), 0.785f, glm::vec3(0, 0, 1)),
                        {0.f, 0.f, muzzle + 0.03f}, {0.06f, 0.012f, 0.012f}, glm::vec4(1.f, 0.95f, 0.6f, 1.f),
                        Surface::Plain, true));
  }
}

}  // namespace

void SceneReader::read(engine::World& world, const WorldLook& look, float aspect, SceneView& out) {
  out.boxes.clear();
  out.held.clear();
  out.shot = false;
  out.look = look;
  engine::Camera* camera = engine::Camera::main(world);
  out.hasCamera = camera != nullptr;
  // The matrices, the eye and the shot counts keep their former values here, so hasCamera has to
  // be checked before they are used.
  if (!camera) return;
  out.view = camera->viewMatrix();
  // Left-handed with clip depth -1 to 1, the range OpenGL and the renderer's frustum planes
  // expect. The far plane is held to 500 at most.
  out.projection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect, camera->nearClip,
                                         std::min(camera->farClip, 500.f));
  out.eye = camera->transform().position();

  // Roughly near to far, the ground last: what is covered is then never shaded.
  addFigures(world, out.boxes);
  addFlying(world, out.boxes);
  addWorldPictures(world, camera->transform().rotation(), out.boxes);
  addWalls(world, look, out.boxes);
  addFloor(world, look, out.boxes);

  // A shot of the held gun shows as a flash for a moment.
  const int64_t now = world.time().realNs();
  // Holds the counts of the effects alive now. Swapping it in afterwards drops those that are
  // gone, so the map does not grow with every effect ever made.
  std::unordered_map<uint64_t, int> seen;
  for (packages::ProjectileEffect* effect : live<packages::ProjectileEffect>(world)) {
    auto before = fired_.find(effect->creationOrder());
    // An effect seen for the first time has no earlier count to compare with, so shots it fired
    // before then raise no flash.
    if (before != fired_.end() && effect->fired() > before->second) {
      flashUntilNs_ = now + kFlashNs;
      out.shot = true;
    }
    seen[effect->creationOrder()] = effect->fired();
  }
  fired_.swap(seen);
  // Comes after the counts are compared, so a shot flashes in the very frame it is noticed. The
  // first live weapon under the camera is taken as the held one.
  for (shooter::Weapon* weapon : live<shooter::Weapon>(world)) {
    if (isUnder(weapon->object(), camera->object())) {
      addHeldWeapon(*camera, *weapon, now < flashUntilNs_, out.held);
      out.shotIsRocket = weapon->isRocketLauncher;
      break;
    }
  }
}

}  // namespace frontend
