#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/service.h"

namespace shooter {

// The state of the on-screen controls by name, as a world service. Presses and releases may arrive at any
// moment between frames (the window, the driver, a HUD button); a press counts in the first frame that
// starts after it, even when the button was released again before that frame.
class TouchControls : public engine::Service {
 public:
  explicit TouchControls(engine::World& world) : world_(world) {}

  void press(std::string_view button);
  void release(std::string_view button);
  // A press and release together (a tap on a button).
  void tap(std::string_view button);
  bool isDown(std::string_view button) const;
  // Went down in the current frame.
  bool wasPressed(std::string_view button) const;
  // Look motion (drag or mouse) gathered since the frame began; taken once per frame by the reader.
  void addLook(glm::vec2 motion) { lookIncoming_ += motion; }
  glm::vec2 takeLook();

  void onFrameStart(engine::World& world) override;
  void onSceneUnload(engine::World& world) override;

 private:
  struct State {
    bool down = false;
    bool pressedIncoming = false;  // pressed since the current frame began
    uint64_t pressedFrame = 0;     // the frame that counts the last press; 0: none
  };

  engine::World& world_;
  std::map<std::string, State, std::less<>> buttons_;
  glm::vec2 lookIncoming_{0.f};
  glm::vec2 lookFrame_{0.f};
};

// An on-screen button of the touch controls: HUD buttons call its operations by name ("Tap" on a click,
// "Press" and "Release" on pointer down and up).
class TouchButton : public engine::Component {
 public:
  static constexpr std::string_view kType = "TouchButton";

  std::string button;

  void press();
  void release();
  void tap();

  static void describe(engine::Describe<TouchButton>& d);

 protected:
  // A hidden button lets go of what it held.
  void onDeactivate() override;

 private:
  bool held_ = false;
};

}  // namespace shooter
