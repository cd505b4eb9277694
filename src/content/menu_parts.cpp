/*
 * Holds the building blocks the menu's panels share: hidden panels, back buttons, captions, stock
 * counters and the drag area that turns a model. Each helper creates its objects under the parent
 * it is given and returns the part a caller may still adjust, except the stock counters, which
 * come back through the caller's own references.
 */
#include "content/menu_scenes.h"
#include "content/scenes.h"
#include "menus/button_auto_enable_disable.h"
#include "menus/drage_rotate_obj.h"
#include "menus/main_menu_manager.h"

namespace content {

// Panels start inactive, so a caller that wants one visible at once has to switch it on itself.
engine::SceneObject& addMenuPanel(engine::SceneObject& parent, std::string name, glm::vec2 size) {
  engine::SceneObject& panel = addUi(parent, std::move(name), {0.5f, 0.5f}, {0.f, 0.f}, size);
  panel.add<engine::ui::Image>().picture = "panel";
  panel.setActive(false);
  return panel;
}

engine::ui::Button& addBackButton(engine::SceneObject& panel, MainMenuManager& menu, int screen) {
  engine::ui::Button& back =
      addButton(panel, "BackButton", "Back", {0.f, 1.f}, {100.f, -50.f}, {160.f, 64.f});
  back.onClick.add(menu, "ShowGameScreens", screen);
  return back;
}

engine::ui::Label& addCaption(engine::SceneObject& parent, std::string name, std::string text,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  engine::ui::Label& caption = addLabel(parent, std::move(name), std::move(text), anchor, position, size);
  caption.fontSize = 18;
  caption.color = {0.7f, 0.75f, 0.85f, 1.f};
  return caption;
}

void addStockLabels(engine::SceneObject& parent, engine::Ref<engine::ui::Label>& coins,
                    engine::Ref<engine::ui::Label>& bullets, engine::Ref<engine::ui::Label>& healthPacks) {
  struct Stock {
    const char* name;
    const char* caption;
    float at, captionWidth;  // the number's centre from the right edge, and its caption's width
    // A reference to the caller's own Ref, so the assignment in the loop fills the caller's field
    // and not a copy.
    engine::Ref<engine::ui::Label>& label;
  };
  // The three groups are packed edge to edge. The bullets' number is centred at -370 and starts at
  // -410; its caption, 90 wide, is centred at -370 - (80 + 90) / 2 = -455 and starts at -500, just
  // where the coins' number ends. A wider caption therefore needs the groups to its left moved by
  // the same amount.
  const Stock stocks[] = {{"Coins", "Coins", -540.f, 80.f, coins},
                          {"Bullets", "Bullets", -370.f, 90.f, bullets},
                          {"HealthPacks", "Health packs", -150.f, 140.f, healthPacks}};
  constexpr glm::vec2 kRight{1.f, 0.f};
  constexpr float kNumberWidth = 80.f, kTop = 30.f;
  for (const Stock& s : stocks) {
    addCaption(parent, std::string(s.name) + "Caption", s.caption, kRight,
               {s.at - (kNumberWidth + s.captionWidth) / 2.f, kTop}, {s.captionWidth, 40.f});
    s.label = addLabel(parent, s.name, "", kRight, {s.at, kTop}, {kNumberWidth, 40.f});
  }
}

ButtonAutoEnableDisable& guardVideoButton(engine::ui::Button& button) {
  return button.object().add<ButtonAutoEnableDisable>();
}

Drage_RotateObj& addDragToTurn(engine::SceneObject& parent, engine::SceneObject& model, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
  auto& turn = addUi(parent, "DragArea", anchor, position, size).add<Drage_RotateObj>();
  // Side to side turns the model about its upright axis.
  turn.dragType = DragType::LeftRight;
  // `directionType` names the axis of the turn, `dragType` the finger's movement that drives it;
  // the two are set as a pair.
  turn.directionType = DirectionType::Up;
  turn.objectToRotate = model;
  return turn;
}

}  // namespace content
