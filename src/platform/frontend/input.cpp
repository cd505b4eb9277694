/*
 * Routes SDL events either to the widgets on the canvas or to first-person play, depending on
 * lookMode_, which update decides before each frame. Pointer events go through pointerDown,
 * pointerMoved and pointerUp, which share the pressed widget and where its drag began. Keys, pad
 * buttons and first-person mouse buttons become names that inputDown and inputUp match against
 * fixed actions first and the bindings after. Held walk keys and stick positions are kept here,
 * and updateWalk publishes them to PlayerMotion whenever one of them or the mode changes.
 */
#include "platform/frontend/input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/ui/utf8.h"
#include "platform/frontend/player_motion.h"
#include "platform/shooter/camera_look.h"
#include "platform/shooter/input_device_manager.h"
#include "platform/shooter/touch_controls.h"

namespace frontend {

namespace {

namespace ui = engine::ui;

constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerPressed = 0.5f;
constexpr glm::vec2 kCentre{640.f, 360.f};

// Any button besides left and right counts as the middle one, side buttons included.
std::string mouseName(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return "Mouse Left";
    case SDL_BUTTON_RIGHT:
      return "Mouse Right";
    default:
      return "Mouse Middle";
  }
}

std::string padName(SDL_GameControllerButton button) {
  const char* name = SDL_GameControllerGetStringForButton(button);
  return std::string("Pad ") + (name ? name : "?");
}

// Values past the dead zone are not rescaled, so output jumps from 0 to about 0.2 at its edge. The
// clamp is for -32768, which divides to slightly less than -1.
float axis(Sint16 value) {
  const float v = static_cast<float>(value) / 32767.f;
  return std::abs(v) < kStickDeadZone ? 0.f : std::clamp(v, -1.f, 1.f);
}

// Drops the last UTF-8 character.
void eraseLast(std::string& text) {
  // Continuation bytes are removed until the lead byte has gone too: a two-byte letter takes two
  // rounds, an ASCII one a single round.
  while (!text.empty()) {
    const char c = text.back();
    text.pop_back();
    if (!engine::ui::isContinuationByte(c)) break;
  }
}

}  // namespace

Input::Input(engine::World& world) : world_(world) {}

UiPointer Input::pointer(bool caretShown) const {
  UiPointer p;
  // First person has no pointer, so a point off the canvas is reported.
  p.position = lookMode_ ? glm::vec2(-1.f) : pointer_;
  p.pressed = pressed_.get();
  p.focused = focused_.get();
  p.caretShown = caretShown;
  return p;
}

// These names must match the ones inputDown handles ahead of the bindings.
bool Input::isWindowKey(std::string_view name) {
  return name == "F1" || name == "`" || name == "F11";
}

void Input::update(const UiFrame& ui, bool covered) {
  // First person while a view is turning in a running level and no panel covers the crosshair.
  const auto* look = world_.findObjectOfType<shooter::CameraLook>();
  // Only a panel at the centre stops first person; a button or other widget there does not.
  const UiTarget* centre = ui.hit(kCentre);
  const bool wanted =
      !covered && look && world_.time().scale() > 0.f && !(centre && centre->kind == UiTarget::Kind::Panel);
  if (wanted != lookMode_) {
    lookMode_ = wanted;
    if (!lookMode_) {
      // Let go of whatever first person held.
      world_.service<shooter::TouchControls>().release("Fire");
      walkHeld_.clear();
    }
    updateWalk();
  }
  // A field that was hidden or disabled while in use would otherwise go on swallowing the keys.
  if (focused_ && !focused_->isActiveAndEnabled()) endTyping();
}

void Input::reportMouseKeyboard() {
  if (auto* devices = world_.findObjectOfType<shooter::InputDeviceManager>()) {
    devices->report(shooter::InputDevice::MouseKeyboard);
  }
}

void Input::handle(const SDL_Event& event, const UiFrame& ui, glm::vec2 logical) {
  switch (event.type) {
    case SDL_FINGERDOWN:
      pointerDown(ui, logical);
      break;
    case SDL_FINGERMOTION:
      // A finger that went down on a widget keeps dragging that widget, even in first person.
      if (pressed_) {
        pointerMoved(logical);
      } else if (lookMode_) {
        // A finger dragged over the view turns it, as on a touch screen.
        const glm::vec2 d = logical - pointer_;
        // Canvas y grows downwards and look y upwards, hence the sign change: a drag of 10 right
        // and 5 down adds (0.8, -0.4) at the default mouseLook.
        world_.service<shooter::TouchControls>().addLook(glm::vec2(d.x, -d.y) * mouseLook);
        pointer_ = logical;
      } else {
        pointer_ = logical;
      }
      break;
    case SDL_FINGERUP:
      pointerUp(ui, logical);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, already taken as one
      if (lookMode_) {
        // Uses SDL's relative motion and leaves pointer_ where it was.
        world_.service<shooter::TouchControls>().addLook(
            glm::vec2(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)) *
            mouseLook);
      } else {
        pointerMoved(logical);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      reportMouseKeyboard();
      if (lookMode_) {
        inputDown(mouseName(event.button.button));
      } else if (event.button.button == SDL_BUTTON_LEFT) {
        pointerDown(ui, logical);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      if (lookMode_) {
        inputUp(mouseName(event.button.button));
      } else if (event.button.button == SDL_BUTTON_LEFT) {
        pointerUp(ui, logical);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (const UiTarget* t = ui.hit(pointer_); t && t->kind == UiTarget::Kind::ScrollView) {
        if (auto* view = dynamic_cast<ui::ScrollView*>(t->widget.get())) {
          view->setVerticalPosition(view->verticalPosition() + static_cast<float>(event.wheel.y) * 0.1f);
        }
      }
      break;
    case SDL_TEXTINPUT:
      // Typed characters arrive here already composed by SDL; typeKey handles only the editing
      // keys.
      if (auto* input = dynamic_cast<ui::TextInput*>(focused_.get()))
        input->setText(input->text() + event.text.text);
      break;
    case SDL_KEYDOWN:
      reportMouseKeyboard();
      // While a field has focus, keys do not reach walking or the bindings, and repeats count so
      // that a held backspace goes on erasing. Otherwise repeats are dropped, so a held key acts
      // once.
      if (focused_) {
        typeKey(event.key);
      } else if (!event.key.repeat) {
        inputDown(SDL_GetKeyName(event.key.keysym.sym));
      }
      break;
    case SDL_KEYUP:
      if (!focused_) inputUp(SDL_GetKeyName(event.key.keysym.sym));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends button and axis events only for controllers that have been opened.
      SDL_GameControllerOpen(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      inputDown(padName(static_cast<SDL_GameControllerButton>(event.cbutton.button)));
      break;
    case SDL_CONTROLLERBUTTONUP:
      inputUp(padName(static_cast<SDL_GameControllerButton>(event.cbutton.button)));
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = axis(event.caxis.value);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          leftStick_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          // SDL reports a stick pushed up as negative, while up means forward here.
          leftStick_.y = -v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          rightStick_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          rightStick_.y = -v;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          const bool left = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
          bool& held = left ? leftTrigger_ : rightTrigger_;
          const bool now = v > kTriggerPressed;
          // A trigger sends a stream of positions, so only crossing the threshold counts as a
          // press or release: going 0.3, 0.6, 0.9 presses once.
          if (now != held) {
            held = now;
            const char* name = left ? "Pad lefttrigger" : "Pad righttrigger";
            now ? inputDown(name) : inputUp(name);
          }
          break;
        }
        default:
          break;
      }
      updateWalk();
      break;
    }
    default:
      break;
  }
}

void Input::pointerDown(const UiFrame& ui, glm::vec2 p) {
  pointer_ = p;
  const UiTarget* t = ui.hit(p);
  // A press anywhere but on a text field, empty space included, finishes the typing.
  if (!t || t->kind != UiTarget::Kind::TextInput) endTyping();
  if (!t || !t->widget) return;
  pressed_ = t->widget;
  // The rectangle is kept from the moment of the press, so a drag is measured against it even when
  // the pointer leaves the widget.
  pressedRect_ = t->rect;
  dragFrom_ = p;
  switch (t->kind) {
    case UiTarget::Kind::Slider:
      setSlider(p);
      break;
    case UiTarget::Kind::TextInput:
      focused_ = t->widget;
      SDL_StartTextInput();
      break;
    case UiTarget::Kind::ScrollView:
      // Moves are measured from this position and dragFrom_, not from the previous move, so
      // rounding does not build up over a drag.
      if (auto* view = dynamic_cast<ui::ScrollView*>(t->widget.get())) dragStart_ = view->verticalPosition();
      break;
    default:
      break;
  }
}

void Input::pointerMoved(glm::vec2 p) {
  pointer_ = p;
  engine::Component* held = pressed_.get();
  if (!held) return;
  // A slider follows the pointer's absolute place, a scroll view the distance dragged as a share
  // of its height: 50 up in a view 200 high adds 0.25 to the starting position. The floor of 1
  // avoids dividing by zero.
  if (dynamic_cast<ui::Slider*>(held)) {
    setSlider(p);
  } else if (auto* view = dynamic_cast<ui::ScrollView*>(held)) {
    // Dragging the content up shows what lies below.
    view->setVerticalPosition(dragStart_ - (p.y - dragFrom_.y) / std::max(1.f, pressedRect_.w));
  }
}

void Input::pointerUp(const UiFrame& ui, glm::vec2 p) {
  pointer_ = p;
  engine::Component* held = pressed_.get();
  // Cleared before the click, so the press is over by the time the button's handlers run, and also
  // when the release lands elsewhere.
  pressed_ = nullptr;
  if (!held) return;
  auto* button = dynamic_cast<ui::Button*>(held);
  const UiTarget* t = ui.hit(p);
  // A button fires on release over itself, as a finger lifted on it.
  if (button && t && t->widget.get() == held) button->click();
}

void Input::setSlider(glm::vec2 p) {
  auto* slider = dynamic_cast<ui::Slider*>(pressed_.get());
  if (!slider || pressedRect_.z <= 0.f) return;
  // On a track from x = 100 with width 200, a press at 150 gives t = 0.25; a range of 0 to 10 then
  // yields 2.5, or 3 in whole numbers.
  const float t = std::clamp((p.x - pressedRect_.x) / pressedRect_.z, 0.f, 1.f);
  float value = slider->minValue + t * (slider->maxValue - slider->minValue);
  if (slider->wholeNumbers) value = std::round(value);
  slider->setValue(value);
}

void Input::endTyping() {
  engine::Component* was = focused_.get();
  // Focus goes before endEdit runs, so code reacting to the edit finds typing finished. With no
  // field focused the call does no more than stop SDL's text input.
  focused_ = nullptr;
  SDL_StopTextInput();
  if (auto* input = dynamic_cast<ui::TextInput*>(was)) input->endEdit();
}

void Input::typeKey(const SDL_KeyboardEvent& key) {
  auto* input = dynamic_cast<ui::TextInput*>(focused_.get());
  if (!input) return;
  switch (key.keysym.sym) {
    case SDLK_BACKSPACE: {
      std::string text = input->text();
      eraseLast(text);
      input->setText(std::move(text));
      break;
    }
    // Escape ends the edit just as Return does; the text typed so far stays.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_ESCAPE:
    case SDLK_TAB:
      endTyping();
      break;
    default:
      break;
  }
}

void Input::inputDown(std::string_view name) {
  if (name == "F1") {
    helpShown_ = !helpShown_;
    return;
  }
  if (name == "`") {
    consoleShown_ = !consoleShown_;
    return;
  }
  if (name == "F11") {
    if (onToggleFullscreen) onToggleFullscreen();
    return;
  }
  // SDL names letter keys in capitals whatever Shift does. These four return early, so a binding
  // on them is never reached.
  if (name == "W" || name == "A" || name == "S" || name == "D") {
    walkHeld_.emplace(name);
    updateWalk();
    return;
  }
  if (name == "Mouse Left" && lookMode_) {
    world_.service<shooter::TouchControls>().press("Fire");
    return;
  }
  // Every binding with this name acts, but within one binding only the first usable button is
  // clicked, so the order of its paths is their priority.
  for (const Binding& b : bindings) {
    if (b.input != name) continue;
    if (!b.control.empty()) {
      world_.service<shooter::TouchControls>().press(b.control);
      continue;
    }
    for (const std::string& path : b.buttons) {
      engine::SceneObject* object = world_.find(path);
      auto* button = object ? object->get<ui::Button>() : nullptr;
      if (button && button->interactable && button->isActiveAndEnabled()) {
        button->click();
        break;
      }
    }
  }
}

void Input::inputUp(std::string_view name) {
  // Only a key recorded as held is consumed here; after update has cleared the set, its release
  // falls through to the bindings.
  if (auto held = walkHeld_.find(name); held != walkHeld_.end()) {
    walkHeld_.erase(held);
    updateWalk();
    return;
  }
  if (name == "Mouse Left") world_.service<shooter::TouchControls>().release("Fire");
  for (const Binding& b : bindings) {
    // Bindings that click buttons did their work on the press, so only held controls need a
    // release.
    if (b.input == name && !b.control.empty()) world_.service<shooter::TouchControls>().release(b.control);
  }
}

void Input::updateWalk() {
  auto& motion = world_.service<PlayerMotion>();
  // The player walks and turns only in first person: a stick held through a pause or an advert waits.
  if (!lookMode_) {
    motion.move = glm::vec2(0.f);
    motion.lookPerSecond = glm::vec2(0.f);
    return;
  }
  glm::vec2 keys{0.f};
  if (walkHeld_.count("W")) keys.y += 1.f;
  if (walkHeld_.count("S")) keys.y -= 1.f;
  if (walkHeld_.count("D")) keys.x += 1.f;
  if (walkHeld_.count("A")) keys.x -= 1.f;
  // Opposite keys cancel out, and the stick is added on top: W with the stick half forward gives y
  // = 1.5.
  motion.move = keys + leftStick_;
  // This is a rate, not a step: a half-tilted stick asks for 45 per second at the default
  // stickLook.
  motion.lookPerSecond = rightStick_ * stickLook;
}

}  // namespace frontend
