/*
 * Keeps the settings panel and the stored profile in step: activation reads each stored value into
 * its control, and each change handler writes the new value back. Quality also goes to the app and
 * sound to the listener's volume, while sensitivity and auto-fire are only stored here. The
 * private show helpers switch marks without storing anything, so activation can use them freely.
 */
#include "menus/setting.h"

#include "menus/menu_widgets.h"
#include "menus/sound_manager.h"
#include "profile/profile.h"

namespace keys = profile::keys;

void Setting::onActivate() {
  profile::Profile profile(prefs(), log());
  if (engine::ui::Slider* slider = sentivitySlider.get())
    slider->setValueWithoutNotify(profile.get(keys::SentivitySliderValue));
  // A stored quality the panel has no mark for (a damaged profile) shows, and stores, the one in effect.
  if (auto quality = profile.index(keys::Quality, selectedSprites.size())) {
    // Showing the stored quality also applies it, stores it again and plays the click, since
    // SetQuality does all of these.
    SetQuality(static_cast<int>(*quality));
  } else {
    SetQuality(world().app().qualityLevel());
  }
  CheckAutoFire();
  showSound(profile.flag(keys::Sound));
}

void Setting::SetQuality(int index) {
  // The shorter list sets the limit: 3 marks and 6 app levels accept 0 to 2.
  const int levels = static_cast<int>(std::min(selectedSprites.size(), world().app().qualityNames().size()));
  if (index < 0 || index >= levels) {
    log().errorf("{}: no graphics quality level {} (0..{}); the quality stays as it is", kType, index,
                 levels - 1);
    return;
  }
  world().app().setQualityLevel(index);
  for (size_t i = 0; i < selectedSprites.size(); ++i)
    menus::show(selectedSprites[i], static_cast<int>(i) == index);
  prefs().setInt(keys::Quality, index);
  menus::buttonClick(world());
}

void Setting::Set_sentivitySlider() {
  if (engine::ui::Slider* slider = sentivitySlider.get())
    prefs().setFloat(keys::SentivitySliderValue, slider->value());
}

void Setting::showAutoFire(bool on) {
  menus::show(auto_On, on);
  menus::show(auto_Off, !on);
  // Holds what the next press will set, the opposite of what is shown: with auto-fire off it is
  // true, so Set_AutoFire stores 1 and this line turns it false.
  autoFire = !on;
}

void Setting::CheckAutoFire() {
  showAutoFire(profile::Profile(prefs(), log()).get(keys::AutoFire) != 0);
}

void Setting::Set_AutoFire() {
  const bool turnOn = autoFire;
  prefs().setInt(keys::AutoFire, turnOn ? 1 : 0);
  showAutoFire(turnOn);
  menus::buttonClick(world());
}

void Setting::showSound(bool on) {
  menus::show(sound_On, on);
  menus::show(sound_Off, !on);
}

void Setting::Set_Sound() {
  // Unlike auto-fire, the toggle starts from the stored flag, so no field can drift from it.
  const bool turnOn = !profile::Profile(prefs(), log()).flag(keys::Sound);
  prefs().setInt(keys::Sound, turnOn ? 1 : 0);
  showSound(turnOn);
  world().audio().setListenerVolume(turnOn ? 1.f : 0.f);
  // Switching on starts the menu music again; switching off only takes the volume to 0.
  if (turnOn) {
    if (SoundManager* sound = menus::sound(world(), "the menu music")) sound->PlayMainMenuSound();
  }
}

void Setting::describe(engine::Describe<Setting>& d) {
  d.op("SetQuality", &Setting::SetQuality);
  d.op("Set_sentivitySlider", &Setting::Set_sentivitySlider);
  d.op("Set_AutoFire", &Setting::Set_AutoFire);
  d.op("CheckAutoFire", &Setting::CheckAutoFire);
  d.op("Set_Sound", &Setting::Set_Sound);
  d.field("sentivitySlider", &Setting::sentivitySlider);
  d.field("autoFire", &Setting::autoFire);
  d.field("auto_On", &Setting::auto_On);
  d.field("auto_Off", &Setting::auto_Off);
  d.field("sound_On", &Setting::sound_On);
  d.field("sound_Off", &Setting::sound_Off);
  d.field("selectedSprites", &Setting::selectedSprites);
}
