/*
 * The pointer callbacks only record the latest movement and whether a drag is on; the turning
 * happens in the frame callback, which reads both. During a drag it turns the target by an angle
 * scaled from that movement and the frame time. Otherwise it moves the target back towards the
 * rotation taken on the first frame.
 */
#include "menus/drage_rotate_obj.h"

namespace {

// Turns `transform` about its own axes by Euler angles in degrees.
void turnLocal(engine::Transform& transform, glm::vec3 degrees) {
  // Multiplying on the right applies the turn in the object's own frame; on the left it would use
  // the parent's axes.
  transform.setLocalRotation(transform.localRotation() * glm::quat(glm::radians(degrees)));
}

}  // namespace

glm::vec3 Drage_RotateObj::DragDirectin() const {
  switch (directionType) {
    case DirectionType::Up:
      return {0.f, 1.f, 0.f};
    case DirectionType::Down:
      return {0.f, -1.f, 0.f};
    case DirectionType::Left:
      return {-1.f, 0.f, 0.f};
    case DirectionType::Right:
      return {1.f, 0.f, 0.f};
    case DirectionType::None:
      return {0.f, 0.f, 0.f};
    case DirectionType::All:
      break;
  }
  // All four unit directions together cancel out.
  return glm::vec3(0.f, 1.f, 0.f) + glm::vec3(0.f, -1.f, 0.f) + glm::vec3(-1.f, 0.f, 0.f) +
         glm::vec3(1.f, 0.f, 0.f);
}

void Drage_RotateObj::onFirstFrame() {
  if (engine::SceneObject* target = objectToRotate.get()) startRotation = target->transform().localRotation();
}

void Drage_RotateObj::onFrame() {
  engine::SceneObject* target = objectToRotate.get();
  if (!target) return;
  engine::Transform& transform = target->transform();
  const float t = world().time().deltaTime();
  if (!isDrag) {
    // The share is of the way still left: a 0.02 s frame with a divider of 5 covers 0.4% of it.
    transform.setLocalRotation(glm::slerp(transform.localRotation(), startRotation, t / rotaTionDivider));
    return;
  }
  const glm::vec3 axis = DragDirectin();
  const float m = rotationMultiPlayer;
  switch (dragType) {
    case DragType::LeftRight:
      turnLocal(transform, axis * eventData.x * m * t);
      break;
    case DragType::UpDown:
      turnLocal(transform, axis * eventData.y * m * t);
      break;
    case DragType::Both:
      // Both parts share one axis with opposite signs, so they can cancel: with axis (0, 1, 0),
      // multiplier 5 and a 0.02 s frame, a movement of x 10, y 4 turns 1 degree and then -0.4, 0.6
      // in all.
      turnLocal(transform, axis * eventData.x * m * t);
      turnLocal(transform, -axis * eventData.y * m * t);
      break;
    case DragType::None:
      break;
  }
}

void Drage_RotateObj::onDrag(const engine::ui::PointerEvent& event) {
  eventData = {event.delta.x, event.delta.y, 0.f};
  isDrag = true;
}

void Drage_RotateObj::onBeginDrag(const engine::ui::PointerEvent& event) {
  onDrag(event);
}

void Drage_RotateObj::onEndDrag(const engine::ui::PointerEvent& event) {
  eventData = {event.delta.x, event.delta.y, 0.f};
  isDrag = false;
}

void Drage_RotateObj::describe(engine::Describe<Drage_RotateObj>& d) {
  d.field("isDrag", &Drage_RotateObj::isDrag);
  d.field("dragType", &Drage_RotateObj::dragType);
  d.field("directionType", &Drage_RotateObj::directionType);
  d.field("objectToRotate", &Drage_RotateObj::objectToRotate);
  d.field("rotaTionDivider", &Drage_RotateObj::rotaTionDivider);
  d.field("rotationMultiPlayer", &Drage_RotateObj::rotationMultiPlayer);
  d.field("eventData", &Drage_RotateObj::eventData);
}
