#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "platform/engine/core/ref.h"
#include "platform/frontend/ui_view.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace frontend {

// What a key, a mouse button or a gamepad button does: click the first of `buttons` that is active and
// interactable (paths of scene objects), or hold the touch control `control` while it is down.
// `input` is an SDL key name ("R", "Escape", "Space"), "Mouse Left" / "Mouse Right", or a gamepad button
// as "Pad " and SDL's name ("Pad a", "Pad start", "Pad leftshoulder", "Pad lefttrigger", "Pad righttrigger").
struct Binding {
  std::string input;
  std::vector<std::string> buttons;
  std::string control;
  std::string help;  // the line on the help overlay
};

// Turns SDL events into the game's input: clicks and drags on the widgets (buttons on release over the
// button pressed, sliders, text inputs, scroll views), and in first person (a 3D view running with no
// panel over the centre) the mouse turns the view, the left button fires, WASD walk and the bindings act.
// A finger on a touch screen always points at the widgets, as on a phone, and turns the view when it
// drags over nothing. The window and the driver feed it the same events (the driver's clicks and drags
// are touches, so that a script reaches the level's on-screen buttons in first person too).
class Input {
 public:
  explicit Input(engine::World& world);

  std::vector<Binding> bindings;
  float mouseLook = 0.08f;  // look motion per pixel of mouse motion
  float stickLook = 90.f;   // look motion per second at a full stick
  std::function<void()> onToggleFullscreen;

  // `ui` is what is on the canvas now; `logical` the event's point on the 1280x720 canvas.
  void handle(const SDL_Event& event, const UiFrame& ui, glm::vec2 logical);
  // Decides, before each frame, whether the mouse looks (first person) or points. `covered`: something
  // over the whole screen (an advert) stops first person.
  void update(const UiFrame& ui, bool covered = false);
  // The window's own keys (help, console, full screen), which work over anything.
  static bool isWindowKey(std::string_view name);

  bool lookMode() const { return lookMode_; }
  bool helpShown() const { return helpShown_; }
  bool consoleShown() const { return consoleShown_; }
  UiPointer pointer(bool caretShown) const;

 private:
  void pointerDown(const UiFrame& ui, glm::vec2 p);
  void pointerMoved(glm::vec2 p);
  void pointerUp(const UiFrame& ui, glm::vec2 p);
  void typeKey(const SDL_KeyboardEvent& key);
  void inputDown(std::string_view name);
  void inputUp(std::string_view name);
  void updateWalk();
  void setSlider(glm::vec2 p);
  void endTyping();
  void reportMouseKeyboard();

  engine::World& world_;
  glm::vec2 pointer_{-1.f};
  engine::Ref<engine::Component> pressed_;
  glm::vec4 pressedRect_{0.f};
  engine::Ref<engine::Component> focused_;
  glm::vec2 dragFrom_{0.f};
  float dragStart_ = 0.f;
  std::set<std::string, std::less<>> walkHeld_;
  glm::vec2 leftStick_{0.f};
  glm::vec2 rightStick_{0.f};
  bool lookMode_ = false;
  bool helpShown_ = false;
  bool consoleShown_ = false;
  bool leftTrigger_ = false;
  bool rightTrigger_ = false;
};

}  // namespace frontend
