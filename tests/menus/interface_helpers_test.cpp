/*
 * Checks four small interface components in a bare world: a label that types itself, a button that
 * locks after a press, a model turned by dragging, and an object that removes itself. Each fixture
 * adds its component to objects under a shared canvas, then moves time by hand with single frames
 * or spans of seconds. Whether an object is active matters throughout, since showing it starts the
 * typing and the removal countdown, and hiding it interrupts a reveal or a button's wait.
 */
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "menus/button_auto_enable_disable.h"
#include "menus/destro_obj.h"
#include "menus/drage_rotate_obj.h"
#include "menus/ui_text_type_writer.h"

namespace {

// Member order matters: the canvas is created from the world, and the derived fixtures build their
// own members from the canvas.
struct Helpers : ::testing::Test {
  engine::World world;
  engine::SceneObject& canvas = world.createObject("Canvas");
};

// --- the typewriter

struct TypeWriter : Helpers {
  engine::SceneObject& object = canvas.createChild("Story");
  engine::ui::Label* label = nullptr;
  UITextTypeWriter* writer = nullptr;

  // The object stays inactive until label, text and delay are set, so the writer first starts with
  // all of them in place. Showing it blanks the label at once.
  void build(std::string text, float delay) {
    object.setActive(false);
    label = &object.add<engine::ui::Label>();
    label->text = std::move(text);
    writer = &object.add<UITextTypeWriter>();
    writer->delay = delay;
    object.setActive(true);
  }
};

TEST_F(TypeWriter, RevealsTheTextLetterByLetterAfterItsDelayInRealTime) {
  build("Go on", 0.1f);
  world.time().setScale(0.f);  // a paused game still types
  EXPECT_EQ(label->text, "");
  world.runFor(0.05);
  EXPECT_EQ(label->text, "");
  std::vector<std::string> seen;
  for (int frame = 0; frame < 20; ++frame) {
    world.step();
    // Records a text only when it changes, so the test fixes the order of the letters and not how
    // many frames each one stays. The first entry is empty because the delay is still running.
    if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "G", "Go", "Go ", "Go o", "Go on"}));
}

TEST_F(TypeWriter, AnEmptyTextStaysEmptyAndTheRevealEndsAfterTheDelay) {
  build("", 0.2f);
  const size_t running = world.runningSequenceCount();
  EXPECT_GE(running, 1u);
  world.runFor(0.25);
  EXPECT_EQ(label->text, "");
  // An empty text has no letter to wait for, so one sequence fewer running is the sign that the
  // reveal finished.
  EXPECT_EQ(world.runningSequenceCount(), running - 1);
}

TEST_F(TypeWriter, ShownAgainItTypesTheWholeTextAgainNotWhatWasShownWhenHidden) {
  build("Welcome", 0.f);
  world.stepFrames(5);
  // With no delay one letter appears per frame, so five frames give five letters. Hiding now
  // leaves a partial text in the label, and a writer that took its text from there on the next
  // show would stop at "Welco".
  ASSERT_EQ(label->text, "Welco");
  object.setActive(false);
  object.setActive(true);
  EXPECT_EQ(label->text, "");
  world.stepFrames(30);
  EXPECT_EQ(label->text, "Welcome");
}

TEST_F(TypeWriter, ALetterOfSeveralBytesAppearsWhole) {
  // In UTF-8 these three letters take 1, 2 and 3 bytes. Revealing byte by byte would put broken
  // sequences on the label and add entries to the list below.
  build("Hé€", 0.f);
  std::vector<std::string> seen;
  for (int frame = 0; frame < 10; ++frame) {
    world.step();
    if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"H", "Hé", "Hé€"}));
}

// --- the button guard

struct Guard : Helpers {
  // Declared from the outside in, since each member is built from one above it.
  engine::SceneObject& panel = canvas.createChild("Panel");
  engine::SceneObject& object = panel.createChild("VideoButton");
  engine::ui::Button& button = object.add<engine::ui::Button>();
  ButtonAutoEnableDisable& guard = object.add<ButtonAutoEnableDisable>();
  int requests = 0;

  Guard() {
    button.onClick.add([this] { ++requests; });
    world.step();  // the guard binds itself on its first frame
  }
};

TEST_F(Guard, APressMakesTheButtonUnusableForItsDelayThenUsableAgain) {
  EXPECT_TRUE(button.click());
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(button.interactable);
  world.runFor(1.0);
  EXPECT_FALSE(button.click());  // the second press within the delay cannot be made
  EXPECT_EQ(requests, 1);
  // 1 + 1.05 = 2.05 seconds since the press, by which time the wait must be over.
  world.runFor(1.05);
  EXPECT_TRUE(button.interactable);
  EXPECT_TRUE(button.click());
  EXPECT_EQ(requests, 2);
}

TEST_F(Guard, TheDelayIsGameTimeSoAPauseHoldsTheButtonBack) {
  button.click();
  world.time().setScale(0.f);
  // Five seconds at scale 0 add nothing to the wait; it still needs its full length once the clock
  // runs again.
  world.runFor(5.0);
  EXPECT_FALSE(button.interactable);
  world.time().setScale(1.f);
  world.runFor(2.05);
  EXPECT_TRUE(button.interactable);
}

TEST_F(Guard, APanelClosedDuringTheWaitShowsItsButtonUsableWhenItOpensAgain) {
  button.click();
  world.runFor(0.5);
  // Hidden half a second into the wait, so the guard has not yet given the button back. The check
  // after reopening runs before any frame, which means that showing the panel must restore the
  // button itself.
  panel.setActive(false);
  world.runFor(5.0);
  panel.setActive(true);
  EXPECT_TRUE(button.interactable);
  EXPECT_TRUE(button.click());
  EXPECT_EQ(requests, 2);
}

TEST_F(Guard, AnyButtonCanBeGuardedByName) {
  auto& other = canvas.createChild("Other").add<engine::ui::Button>();
  // The guard locks the button passed in, here one on a different object from its own.
  guard.ButtonClick(other);
  EXPECT_FALSE(other.interactable);
  world.runFor(2.05);
  EXPECT_TRUE(other.interactable);
}

// --- drag to turn

struct DragToTurn : Helpers {
  engine::SceneObject& model = world.createObject("Model");
  engine::SceneObject& area = canvas.createChild("DragArea");
  Drage_RotateObj* turn = nullptr;
  engine::ui::PointerInput pointer{world};

  void build(DragType drag, DirectionType direction) {
    auto& rect = area.add<engine::ui::Rect>();
    rect.size = {400.f, 400.f};
    turn = &area.add<Drage_RotateObj>();
    turn->dragType = drag;
    turn->directionType = direction;
    turn->objectToRotate = model;
    // One frame lets the component start with its settings before a finger comes down.
    world.step();
  }
  // The size of the turn away from no rotation, in degrees. It carries no direction, so the axis
  // is checked separately.
  float angleFromStart() const { return glm::degrees(glm::angle(model.transform().localRotation())); }
  // A finger pressed in the area's middle and moved by `delta` each frame for `frames` frames.
  void drag(glm::vec2 delta, int frames) {
    glm::vec2 at{640.f, 360.f};
    pointer.press(at);
    for (int i = 0; i < frames; ++i) {
      at += delta;
      pointer.move(at);
      world.step();
    }
  }
};

TEST_F(DragToTurn, DraggingSidewaysTurnsTheModelAboutItsUprightAxis) {
  build(DragType::LeftRight, DirectionType::Up);
  drag({10.f, 0.f}, 30);
  EXPECT_TRUE(turn->isDrag);
  // 10 units a frame x 5 degrees per unit a second x half a second.
  EXPECT_NEAR(angleFromStart(), 25.f, 0.5f);
  const glm::vec3 axis = glm::axis(model.transform().localRotation());
  // The same turn can be described about an axis pointing up or down, hence the absolute value.
  EXPECT_NEAR(std::abs(axis.y), 1.f, 1e-4f);
}

TEST_F(DragToTurn, ReleasedTheModelSwingsBackFastAtFirstThenSlower) {
  build(DragType::LeftRight, DirectionType::Up);
  drag({10.f, 0.f}, 30);
  // Where the drag ended: 640 + 30 x 10 = 940.
  pointer.release({940.f, 360.f});
  EXPECT_FALSE(turn->isDrag);
  std::vector<float> angles{angleFromStart()};
  for (int second = 0; second < 3; ++second) {
    world.runFor(1.0);
    angles.push_back(angleFromStart());
  }
  for (size_t i = 1; i < angles.size(); ++i) EXPECT_LT(angles[i], angles[i - 1]) << i;
  // The first second must undo more of the angle than the third, which a swing at constant speed
  // would fail.
  EXPECT_GT(angles[0] - angles[1], angles[2] - angles[3]);
}

TEST_F(DragToTurn, AFingerHeldStillKeepsTurningAtTheLastSpeed) {
  build(DragType::LeftRight, DirectionType::Up);
  drag({10.f, 0.f}, 6);
  const float before = angleFromStart();
  world.runFor(0.5);  // no movement reported, the finger still down
  // Still 10 x 5 = 50 degrees a second, so half a second adds another 25.
  EXPECT_NEAR(angleFromStart() - before, 25.f, 0.5f);
}

TEST_F(DragToTurn, AllDirectionsTogetherTurnNothing) {
  build(DragType::Both, DirectionType::All);
  drag({10.f, 7.f}, 30);
  // Shows that the press did register, so the zero angle below comes from the directions
  // cancelling out and not from a missed drag.
  EXPECT_TRUE(turn->isDrag);
  EXPECT_NEAR(angleFromStart(), 0.f, 1e-3f);
}

// --- timed removal

TEST_F(Helpers, DestroObjRemovesItsObjectItsTimeAfterItShows) {
  engine::SceneObject& object = canvas.createChild("Notice");
  object.setActive(false);
  object.add<DestroObj>().time = 0.5f;
  // Four times the removal time passes while hidden, yet the countdown has not begun.
  world.runFor(2.0);
  EXPECT_NE(canvas.find("Notice"), nullptr);  // hidden, it waits
  object.setActive(true);
  world.runFor(0.45);
  EXPECT_NE(canvas.find("Notice"), nullptr);
  // 0.45 + 0.1 = 0.55 seconds after showing, just past the half second.
  world.runFor(0.1);
  EXPECT_EQ(canvas.find("Notice"), nullptr);
}

}  // namespace
