#pragma once

#include <vector>

#include "platform/engine.h"

// Makes a button unusable for a moment after each press, so that a rewarded-video button cannot ask for
// two videos at once. The button's other listeners (the video request) stay bound and run as well.
// Hiding the guard's object cuts its wait short; when it shows again, every button it was holding back
// can be pressed again, so a panel closed during the wait does not leave its button grey for good.
class ButtonAutoEnableDisable : public engine::Component {
 public:
  static constexpr std::string_view kType = "ButtonAutoEnableDisable";

  bool autoConfigure = true;  // guard the button of its own object
  float enableDelay = 2.f;    // game seconds a pressed button stays unusable
  engine::Ref<engine::ui::Button> RVideoButton;

  // The press of its own button.
  void Button_Click();
  // The press of any button, bound with that button.
  void ButtonClick(engine::ui::Button& button);
  engine::Sequence ButtonEnable(engine::Ref<engine::ui::Button> button);

  static void describe(engine::Describe<ButtonAutoEnableDisable>& d);

 protected:
  void onActivate() override;
  void onFirstFrame() override;

 private:
  // Buttons made unusable whose wait has not ended yet.
  std::vector<engine::Ref<engine::ui::Button>> holding_;
};
