#include "content/menu_scenes.h"
#include "content/scenes.h"
#include "menus/button_auto_enable_disable.h"
#include "menus/drage_rotate_obj.h"

namespace content {

engine::SceneObject& addMenuPanel(engine::SceneObject& parent, std::string name, glm::vec2 size) {
  engine::SceneObject& panel = addUi(parent, std::move(name), {0.5f, 0.5f}, {0.f, 0.f}, size);
  panel.add<engine::ui::Image>().picture = "panel";
  panel.setActive(false);
  return panel;
}

ButtonAutoEnableDisable& guardVideoButton(engine::ui::Button& button) {
  return button.object().add<ButtonAutoEnableDisable>();
}

Drage_RotateObj& addDragToTurn(engine::SceneObject& parent, engine::SceneObject& model, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
  auto& turn = addUi(parent, "DragArea", anchor, position, size).add<Drage_RotateObj>();
  // Side to side turns the model about its upright axis.
  turn.dragType = DragType::LeftRight;
  turn.directionType = DirectionType::Up;
  turn.objectToRotate = model;
  return turn;
}

}  // namespace content
