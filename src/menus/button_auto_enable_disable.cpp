/*
 * Greys out a pressed button and gives it back after a delay. A press goes through ButtonClick,
 * which records the button in holding_ and starts the ButtonEnable wait; the wait's end or the
 * next activation makes the button usable again and drops the record.
 */
#include "menus/button_auto_enable_disable.h"

#include <algorithm>

void ButtonAutoEnableDisable::onActivate() {
  // A wait cut short by hiding the object never ran to its end.
  for (const auto& ref : holding_) {
    if (engine::ui::Button* button = ref.get()) button->interactable = true;
  }
  // Emptied only after the release above, since these entries are the sole record of which buttons
  // were held.
  holding_.clear();
}

void ButtonAutoEnableDisable::onFirstFrame() {
  // With autoConfigure off, RVideoButton stays as the scene set it and no listener is added here.
  if (!autoConfigure) return;
  RVideoButton = object().get<engine::ui::Button>();
  if (engine::ui::Button* button = RVideoButton.get()) {
    button->onClick.add(*this, "Button_Click");
  } else {
    log().errorf("{} on {}: no button to guard", kType, object().path());
  }
}

void ButtonAutoEnableDisable::Button_Click() {
  if (engine::ui::Button* button = RVideoButton.get()) ButtonClick(*button);
}

void ButtonAutoEnableDisable::ButtonClick(engine::ui::Button& button) {
  button.interactable = false;
  holding_.emplace_back(button);
  startSequence(ButtonEnable(engine::Ref<engine::ui::Button>(button)));
}

engine::Sequence ButtonAutoEnableDisable::ButtonEnable(engine::Ref<engine::ui::Button> button) {
  co_await engine::seconds(enableDelay);
  // The button may have been destroyed during the wait, so the reference is resolved again.
  if (engine::ui::Button* b = button.get()) b->interactable = true;
  // Activation may already have cleared the list, so finding no entry is normal; otherwise one
  // entry goes per finished wait.
  const auto held = std::find(holding_.begin(), holding_.end(), button);
  if (held != holding_.end()) holding_.erase(held);
}

void ButtonAutoEnableDisable::describe(engine::Describe<ButtonAutoEnableDisable>& d) {
  d.op("Button_Click", &ButtonAutoEnableDisable::Button_Click);
  d.field("autoConfigure", &ButtonAutoEnableDisable::autoConfigure);
  d.field("enableDelay", &ButtonAutoEnableDisable::enableDelay);
  d.field("RVideoButton", &ButtonAutoEnableDisable::RVideoButton);
}
