#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/core/ref.h"

namespace engine {
class Component;
class SceneObject;
class World;
}  // namespace engine

namespace frontend {

// One thing to draw on the canvas, in logical pixels (1280x720, 0,0 the top left).
struct UiItem {
  enum class Kind { Picture, Text };
  Kind kind = Kind::Picture;
  glm::vec4 rect{0.f};  // x, y, width, height
  glm::vec4 clip{0.f, 0.f, 1280.f, 720.f};
  glm::vec4 colour{1.f};
  std::string picture;  // Picture: the picture id (empty: a plain rectangle in the colour)
  float fill = 1.f;     // Picture: the part shown, from the left
  std::string text;     // Text
  int fontSize = 24;    // Text: on the logical canvas
  bool centred = true;  // Text: centred in the rectangle, else from its left edge
};

// A widget the pointer can reach, in drawing order.
struct UiTarget {
  enum class Kind { Button, Slider, TextInput, ScrollView, Panel };
  Kind kind = Kind::Panel;
  glm::vec4 rect{0.f};
  glm::vec4 clip{0.f, 0.f, 1280.f, 720.f};
  engine::Ref<engine::Component> widget;  // empty for a panel, which only stops the pointer
};

// The pointer's state as the input sees it, for drawing hovered and pressed buttons and the caret.
struct UiPointer {
  glm::vec2 position{-1.f};
  const engine::Component* pressed = nullptr;
  const engine::Component* focused = nullptr;  // the text input being typed into
  bool caretShown = false;
};

struct UiFrame {
  std::vector<UiItem> items;
  std::vector<UiTarget> targets;

  // The topmost target under a logical point; nullptr when the point reaches nothing.
  const UiTarget* hit(glm::vec2 point) const;
};

// Walks every active object with a canvas rectangle, the running scene's roots and then the kept ones,
// each object before its children (later ones on top): a picture for an image (dimmed when its button is
// not interactable, lighter under the pointer, darker while pressed), the track and handle of a slider,
// the box, text and caret of a text input, and a label's text centred in its rectangle. A scroll view
// clips its content and moves it by its position. Images that hold other widgets are panels: they stop
// the pointer from reaching what lies under them; a lone image (a glow over the screen) does not.
void readUi(engine::World& world, const UiPointer& pointer, UiFrame& out);

}  // namespace frontend
