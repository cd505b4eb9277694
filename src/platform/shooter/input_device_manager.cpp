/*
 * Keeps the last reported input device and invokes the change listeners after storing a different
 * one, so listeners already read the new device.
 */
#include "platform/shooter/input_device_manager.h"

namespace shooter {

void InputDeviceManager::report(InputDevice device) {
  if (device == device_) return;
  device_ = device;
  onDeviceChanged.invoke();
}

void InputDeviceManager::describe(engine::Describe<InputDeviceManager>& d) {
  d.op("UseTouch", &InputDeviceManager::useTouch);
  d.op("UseMouseKeyboard", &InputDeviceManager::useMouseKeyboard);
  d.field("device", &InputDeviceManager::device_);  // 0 touch, 1 mouse and keyboard
}

}  // namespace shooter
