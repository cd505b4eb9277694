#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine.h"

enum class DragType { None = 0, Both = 1, LeftRight = 2, UpDown = 3 };
enum class DirectionType { None = 0, All = 1, Up = 2, Down = 3, Left = 4, Right = 5 };

// Turns an object (a gun or an avatar on show) while the player drags a finger across this interface
// area, and lets it swing back to where it started once released, fast at first and slower as it nears.
// The turn follows the last movement the pointer reported, so a finger held still keeps the object
// turning at the last speed until the next movement.
class Drage_RotateObj : public engine::Component, public engine::ui::PointerHandler {
 public:
  static constexpr std::string_view kType = "Drage_RotateObj";

  bool isDrag = false;
  DragType dragType = DragType::None;
  DirectionType directionType = DirectionType::None;
  engine::Ref<engine::SceneObject> objectToRotate;
  float rotaTionDivider = 5.f;      // the swing back moves frame time / this of the way each frame
  float rotationMultiPlayer = 5.f;  // degrees per unit of drag per second
  glm::quat startRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 eventData{0.f};  // the pointer's last movement: x, y, 0

  // The turning axis.
  glm::vec3 DragDirectin() const;

  // A press and a release alone turn nothing.
  void onDrag(const engine::ui::PointerEvent& event) override;
  void onBeginDrag(const engine::ui::PointerEvent& event) override;
  void onEndDrag(const engine::ui::PointerEvent& event) override;

  static void describe(engine::Describe<Drage_RotateObj>& d);

 protected:
  void onFirstFrame() override;
  void onFrame() override;
};
