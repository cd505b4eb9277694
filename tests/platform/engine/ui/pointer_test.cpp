/*
 * Drives a pointer with presses, moves and releases in canvas coordinates and checks which object
 * hears of them, in what order and with what movement. The fixture places pads as rectangles under
 * a canvas object, and each pad turns the events it receives into short strings. A test then
 * compares those strings with the expected sequence, so a step that is missing, extra or out of
 * order shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

// Writes down the pointer steps it receives.
class Pad : public engine::Component, public engine::ui::PointerHandler {
 public:
  static constexpr std::string_view kType = "Pad";
  std::vector<std::string> steps;
  void onPointerDown(const engine::ui::PointerEvent& e) override { note("down", e); }
  void onPointerUp(const engine::ui::PointerEvent& e) override { note("up", e); }
  void onBeginDrag(const engine::ui::PointerEvent& e) override { note("begin", e); }
  void onDrag(const engine::ui::PointerEvent& e) override { note("drag", e); }
  void onEndDrag(const engine::ui::PointerEvent& e) override { note("end", e); }

 private:
  void note(const char* step, const engine::ui::PointerEvent& e) {
    // The text holds the step and the movement but not the position, so a move from (150, 150) to
    // (160, 145) reads "drag 10 -5".
    steps.push_back(
        fmt::format("{} {} {}", step, engine::formatFloat(e.delta.x), engine::formatFloat(e.delta.y)));
  }
};

struct Pointer : ::testing::Test {
  engine::World world;
  engine::SceneObject& canvas = world.createObject("Canvas");
  // Built from `world`, so it has to be declared after it.
  engine::ui::PointerInput pointer{world};

  Pad& addPad(engine::SceneObject& parent, std::string name, glm::vec2 position, glm::vec2 size) {
    engine::SceneObject& object = parent.createChild(std::move(name));
    auto& rect = object.add<engine::ui::Rect>();
    rect.anchor = {0.f, 0.f};
    // The position places the rectangle's centre: a pad at (100, 100) of size (200, 200) gets
    // (200, 200) and covers 100 to 300 on both axes.
    rect.position = position + size * 0.5f;  // the rectangle's top left at `position`
    rect.size = size;
    return object.add<Pad>();
  }
};

TEST_F(Pointer, APressMovesAndReleaseBecomeDownBeginDragDragEndAndUpOnTheObjectPressed) {
  Pad& pad = addPad(canvas, "Pad", {100.f, 100.f}, {200.f, 200.f});
  pointer.press({150.f, 150.f});
  pointer.move({160.f, 145.f});
  pointer.move({400.f, 145.f});  // off the pad: the drag stays with it
  pointer.release({410.f, 150.f});
  // Each delta is measured from the previous pointer position, not from the press. The first move
  // yields both "begin" and "drag" with the same (10, -5); the next goes from x 160 to 400, hence
  // 240. The release moves by (10, 5) itself, and "end" comes before "up" with that same delta.
  EXPECT_EQ(pad.steps, (std::vector<std::string>{"down 0 0", "begin 10 -5", "drag 10 -5", "drag 240 0",
                                                 "end 10 5", "up 10 5"}));
}

TEST_F(Pointer, APressWithoutMovementIsNoDrag) {
  Pad& pad = addPad(canvas, "Pad", {0.f, 0.f}, {100.f, 100.f});
  pointer.move({50.f, 50.f});  // hovering reaches nobody
  pointer.press({50.f, 50.f});
  pointer.release({50.f, 50.f});
  EXPECT_EQ(pad.steps, (std::vector<std::string>{"down 0 0", "up 0 0"}));
}

TEST_F(Pointer, ThePadDrawnOnTopTakesThePressAndHiddenOrMissedPadsTakeNothing) {
  Pad& under = addPad(canvas, "Under", {0.f, 0.f}, {300.f, 300.f});
  Pad& over = addPad(canvas, "Over", {100.f, 100.f}, {100.f, 100.f});
  Pad& child = addPad(under.object(), "Child", {0.f, 0.f}, {50.f, 50.f});
  struct Case {
    glm::vec2 at;
    Pad* hit;
  };
  // The first point lies in both Under and Over, and the later sibling wins; the third lies in
  // both Under and its child, and the child wins. The last is outside every pad.
  const Case cases[] = {
      {{150.f, 150.f}, &over}, {{250.f, 250.f}, &under}, {{20.f, 20.f}, &child}, {{600.f, 600.f}, nullptr}};
  for (const Case& c : cases) {
    for (Pad* pad : {&under, &over, &child}) pad->steps.clear();
    pointer.press(c.at);
    pointer.release(c.at);
    // A pad's list must be empty exactly when it is not the expected one; with a null `hit` that
    // means all three stay empty.
    for (Pad* pad : {&under, &over, &child}) EXPECT_EQ(pad->steps.empty(), pad != c.hit);
  }
  over.object().setActive(false);
  under.steps.clear();
  // With Over inactive, the same point that it took in the first case falls through to Under.
  pointer.press({150.f, 150.f});
  EXPECT_EQ(under.steps, (std::vector<std::string>{"down 0 0"}));
}

TEST_F(Pointer, APadDestroyedDuringTheDragReceivesNothingMore) {
  Pad& pad = addPad(canvas, "Pad", {0.f, 0.f}, {100.f, 100.f});
  pointer.press({50.f, 50.f});
  pointer.move({60.f, 50.f});
  // Destroys the target between two moves, while the drag is still running. `pad` refers to a dead
  // object from here on, so the final check can look only at the pointer's own state.
  world.destroyImmediate(pad.object());
  pointer.move({70.f, 50.f});
  pointer.release({70.f, 50.f});
  EXPECT_FALSE(pointer.dragging());
}

}  // namespace
