/*
 * Gathers presses and look motion that arrive between frames and hands them to game code one frame
 * at a time. press() marks a button as newly down, onFrameStart() turns the mark into a frame
 * number, and wasPressed() compares that number with the current frame. Look motion passes through
 * two buffers in the same way. TouchButton forwards to the service and remembers whether it is
 * holding its button.
 */
#include "platform/shooter/touch_controls.h"

#include "platform/engine/core/world.h"

namespace shooter {

void TouchControls::press(std::string_view button) {
  auto it = buttons_.find(button);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(button), State{}).first;
  // A repeated press while the button is already down is not a new one, so wasPressed() does not
  // answer true again.
  if (!it->second.down) it->second.pressedIncoming = true;
  it->second.down = true;
}

void TouchControls::release(std::string_view button) {
  if (auto it = buttons_.find(button); it != buttons_.end()) it->second.down = false;
}

void TouchControls::tap(std::string_view button) {
  press(button);
  release(button);
}

bool TouchControls::isDown(std::string_view button) const {
  auto it = buttons_.find(button);
  return it != buttons_.end() && it->second.down;
}

bool TouchControls::wasPressed(std::string_view button) const {
  auto it = buttons_.find(button);
  return it != buttons_.end() && it->second.pressedFrame != 0 &&
         it->second.pressedFrame == world_.time().frame();
}

glm::vec2 TouchControls::takeLook() {
  const glm::vec2 look = lookFrame_;
  lookFrame_ = glm::vec2(0.f);
  return look;
}

void TouchControls::onFrameStart(engine::World& world) {
  for (auto& [name, state] : buttons_) {
    if (!state.pressedIncoming) continue;
    state.pressedIncoming = false;
    state.pressedFrame = world.time().frame();
  }
  lookFrame_ = lookIncoming_;  // motion nobody took in its frame is dropped
  lookIncoming_ = glm::vec2(0.f);
}

void TouchControls::onSceneUnload(engine::World& /*world*/) {
  buttons_.clear();
  lookIncoming_ = lookFrame_ = glm::vec2(0.f);
}

void TouchButton::press() {
  held_ = true;
  world().service<TouchControls>().press(button);
}

void TouchButton::release() {
  held_ = false;
  world().service<TouchControls>().release(button);
}

void TouchButton::tap() {
  world().service<TouchControls>().tap(button);
}

void TouchButton::onDeactivate() {
  // Without the held_ test, hiding one button would let go of a name that another button still
  // holds down.
  if (held_) release();
}

void TouchButton::describe(engine::Describe<TouchButton>& d) {
  d.op("Press", &TouchButton::press);
  d.op("Release", &TouchButton::release);
  d.op("Tap", &TouchButton::tap);
  d.field("button", &TouchButton::button);
}

}  // namespace shooter
