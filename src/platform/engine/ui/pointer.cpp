/*
 * Routes one pointer's press, moves and release to the handler components of a single scene
 * object. The press walks the object trees to choose the target, and later events go to that
 * stored target without a new search. Each event's delta is measured from the last position, which
 * is also kept up to date while nothing is pressed.
 */
#include "platform/engine/ui/pointer.h"

#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui.h"

namespace engine::ui {

namespace {

bool inside(const SceneObject& object, glm::vec2 at) {
  const Rect* rect = object.get<Rect>();
  if (!rect) return false;
  const glm::vec4 r = rect->screenRect();
  return at.x >= r.x && at.x <= r.x + r.z && at.y >= r.y && at.y <= r.y + r.w;
}

bool hasHandler(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
  }
  return false;
}

// Depth first, children after their parent: the last match is the one drawn on top.
void search(SceneObject& object, glm::vec2 at, SceneObject*& found) {
  // An inactive object hides its whole subtree, but a child is still searched when the point lies
  // outside its parent's rectangle.
  if (!object.activeInHierarchy() || object.isPendingDestroy()) return;
  if (hasHandler(object) && inside(object, at)) found = &object;
  for (const auto& child : object.children()) search(*child, at, found);
}

template <typename Step>
void deliver(const Ref<SceneObject>& target, Step step) {
  SceneObject* object = target.get();
  if (!object) return;
  // Handlers of a component removed by an earlier handler are skipped through their own Ref.
  std::vector<Ref<Component>> handlers;
  // Handlers are gathered before any step runs, since a step may change the component list being
  // walked.
  for (const auto& c : object->components()) {
    if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    step(*dynamic_cast<PointerHandler*>(c));
  }
}

}  // namespace

SceneObject* pointerTargetAt(World& world, glm::vec2 at) {
  SceneObject* found = nullptr;
  for (const auto& root : world.roots()) search(*root, at, found);
  // Kept roots come last, so a match there wins over one in the ordinary roots.
  for (const auto& root : world.keptRoots()) search(*root, at, found);
  return found;
}

void PointerInput::press(glm::vec2 at) {
  // A second press first ends the old one at its last position, so that target still gets its
  // closing steps.
  if (pressed_) release(last_);
  pressed_ = true;
  dragging_ = false;
  last_ = at;
  target_ = pointerTargetAt(world_, at);
  const PointerEvent event{at, {0.f, 0.f}};
  deliver(target_, [&](PointerHandler& h) { h.onPointerDown(event); });
}

void PointerInput::move(glm::vec2 to) {
  if (!pressed_) {
    last_ = to;
    return;
  }
  const PointerEvent event{to, to - last_};
  last_ = to;
  // There is no distance threshold: the first move sends begin and drag with the same event.
  if (!dragging_) {
    dragging_ = true;
    deliver(target_, [&](PointerHandler& h) { h.onBeginDrag(event); });
  }
  deliver(target_, [&](PointerHandler& h) { h.onDrag(event); });
}

void PointerInput::release(glm::vec2 at) {
  if (!pressed_) return;
  const PointerEvent event{at, at - last_};
  last_ = at;
  if (dragging_) deliver(target_, [&](PointerHandler& h) { h.onEndDrag(event); });
  deliver(target_, [&](PointerHandler& h) { h.onPointerUp(event); });
  // Cleared after the handlers ran, so dragging() still tells them whether a drag took place.
  pressed_ = false;
  dragging_ = false;
  target_.reset();
}

}  // namespace engine::ui
