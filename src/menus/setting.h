#pragma once

#include <vector>

#include "platform/engine.h"

// The settings panel of the main menu: look sensitivity, graphics quality, auto-fire and sound, each
// stored the moment it changes. Quality and sound take effect at once; sensitivity and auto-fire when the
// next level starts or pauses. When the panel opens, every control shows what is stored.
class Setting : public engine::Component {
 public:
  static constexpr std::string_view kType = "Setting";

  engine::Ref<engine::ui::Slider> sentivitySlider;
  bool autoFire = false;  // set while auto-fire is off
  engine::Ref<engine::SceneObject> auto_On, auto_Off;
  engine::Ref<engine::SceneObject> sound_On, sound_Off;
  std::vector<engine::Ref<engine::SceneObject>> selectedSprites;  // one mark per quality level

  void SetQuality(int index);
  void Set_sentivitySlider();
  void Set_AutoFire();
  void CheckAutoFire();
  void Set_Sound();

  static void describe(engine::Describe<Setting>& d);

 protected:
  void onActivate() override;

 private:
  void showAutoFire(bool on);
  void showSound(bool on);
};
