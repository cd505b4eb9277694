/*
 * Projects world positions onto a map rectangle and keeps a picture there for an active marker. On
 * a frame the marker looks up its map if it has none, creates the picture under the map's
 * container when needed, then moves it to the projected place. Switching off, deactivation and
 * destruction all end in the same removal.
 */
#include "platform/packages/map_marker.h"

#include <glm/vec3.hpp>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/core/world.h"

namespace packages {

// Positions outside the bounds are not clamped, so they land outside the rectangle. With the
// default bounds and a 100x100 area, x = 25 and z = 25 give t = (0.75, 0.75) and the result (25,
// -25). A zero span centres that axis instead of dividing by zero.
glm::vec2 Minimap::toMap(glm::vec3 worldPosition) const {
  glm::vec2 area{100.f, 100.f};
  if (const engine::SceneObject* c = container.get()) {
    if (const auto* rect = c->get<engine::ui::Rect>()) area = rect->size;
  }
  const glm::vec2 span = worldMax - worldMin;
  const glm::vec2 t{span.x != 0.f ? (worldPosition.x - worldMin.x) / span.x : 0.5f,
                    span.y != 0.f ? (worldPosition.z - worldMin.y) / span.y : 0.5f};
  // Forward (+z) is up on the map, and the canvas counts y downwards.
  return {(t.x - 0.5f) * area.x, (0.5f - t.y) * area.y};
}

void Minimap::describe(engine::Describe<Minimap>& d) {
  d.field("container", &Minimap::container);
  d.field("worldMin", &Minimap::worldMin);
  d.field("worldMax", &Minimap::worldMax);
}

void MapMarker::onFrame() {
  if (!isActive) {
    removePicture();
    return;
  }
  if (!map) map = world().findObjectOfType<Minimap>();
  const Minimap* m = map.get();
  engine::SceneObject* container = m ? m->container.get() : nullptr;
  if (!container) return;
  // `size` and `picture` are read only on creation, so later changes show once the picture is
  // remade.
  if (!picture_ || picture_->parent() != container) {
    removePicture();
    engine::SceneObject& p = container->createChild(object().name() + " marker");
    auto& rect = p.add<engine::ui::Rect>();
    rect.size = size;
    p.add<engine::ui::Image>().picture = picture;
    picture_ = p;
  }
  if (auto* rect = picture_->get<engine::ui::Rect>()) rect->position = m->toMap(transform().position());
}

void MapMarker::removePicture() {
  if (engine::SceneObject* p = picture_.get()) {
    if (!p->isPendingDestroy()) world().destroy(*p);
  }
  picture_.reset();
}

void MapMarker::onDeactivate() {
  removePicture();
}

void MapMarker::onDestroy() {
  removePicture();
}

void MapMarker::describe(engine::Describe<MapMarker>& d) {
  d.field("isActive", &MapMarker::isActive);
  d.field("picture", &MapMarker::picture);
}

}  // namespace packages
