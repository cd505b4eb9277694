#pragma once

#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/ui.h"

namespace shooter {

enum class InputDevice { Touch, MouseKeyboard };

// Knows which kind of device the player is using and tells listeners when it changes (the HUD hides the
// on-screen controls under a mouse). The player's input handling runs only while one lives in the scene:
// destroying its object ends it. Keep it on an object of its own.
class InputDeviceManager : public engine::Component {
 public:
  static constexpr std::string_view kType = "InputDeviceManager";

  engine::ui::Listeners onDeviceChanged;

  InputDevice device() const { return device_; }
  bool isTouch() const { return device_ == InputDevice::Touch; }
  // The front end reports the device each input came from.
  void report(InputDevice device);

  static void describe(engine::Describe<InputDeviceManager>& d);

 private:
  void useTouch() { report(InputDevice::Touch); }
  void useMouseKeyboard() { report(InputDevice::MouseKeyboard); }

  InputDevice device_ = InputDevice::Touch;
};

}  // namespace shooter
