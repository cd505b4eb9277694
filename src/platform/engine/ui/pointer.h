#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/core/ref.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace engine::ui {

// A pointer (mouse or finger) over a UI object: where it is on the 1280x720 reference canvas and how far
// it moved since the last event.
struct PointerEvent {
  glm::vec2 position{0.f};
  glm::vec2 delta{0.f};
};

// A component that also derives from this receives the pointer's presses and drags over its object's
// rectangle. Each step runs only while the component is active and enabled.
class PointerHandler {
 public:
  virtual void onPointerDown(const PointerEvent& /*event*/) {}
  virtual void onPointerUp(const PointerEvent& /*event*/) {}
  virtual void onBeginDrag(const PointerEvent& /*event*/) {}
  virtual void onDrag(const PointerEvent& /*event*/) {}
  virtual void onEndDrag(const PointerEvent& /*event*/) {}

 protected:
  ~PointerHandler() = default;
};

// Turns one pointer's raw press, moves and release into the handlers' steps: the press goes to the topmost
// object under the pointer that has a handler; a move after the press begins a drag on that object, and
// further moves drag it; the release ends the drag and then releases the press. The object keeps the
// pointer until release even when the pointer leaves its rectangle, and an object destroyed meanwhile
// simply receives nothing more.
class PointerInput {
 public:
  explicit PointerInput(World& world) : world_(world) {}
  void press(glm::vec2 at);
  void move(glm::vec2 to);
  void release(glm::vec2 at);
  bool dragging() const { return dragging_; }

 private:
  World& world_;
  Ref<SceneObject> target_;
  glm::vec2 last_{0.f};
  bool pressed_ = false;
  bool dragging_ = false;
};

// The topmost active object under a canvas point that carries a pointer handler (later siblings and
// children are drawn over earlier ones), or nullptr.
SceneObject* pointerTargetAt(World& world, glm::vec2 at);

}  // namespace engine::ui
