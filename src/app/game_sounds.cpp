#include "app/game_sounds.h"

#include <cmath>
#include <initializer_list>

namespace app {

namespace {

using frontend::SoundRecipe;
using frontend::Tone;
using Wave = frontend::Tone::Wave;

float hz(int midiNote) {
  return 440.f * std::pow(2.f, static_cast<float>(midiNote - 69) / 12.f);
}

Tone tone(Wave wave, float at, float seconds, float fromHz, float toHz, float gain, float decay = 0.f) {
  return Tone{wave, at, seconds, fromHz, toHz, gain, decay};
}

// Notes one after another, `step` seconds apart, each sounding for `length` (0 in the list is a rest).
void melody(SoundRecipe& r, Wave wave, float step, float length, float gain, float decay,
            std::initializer_list<int> notes, float from = 0.f) {
  float at = from;
  for (int n : notes) {
    if (n > 0) r.tones.push_back(tone(wave, at, length, hz(n), hz(n), gain, decay));
    at += step;
  }
}

SoundRecipe menuMusic() {
  // A slow minor arpeggio over a held low note, eight seconds to a loop.
  SoundRecipe r;
  const int roots[] = {45, 41, 48, 43};  // A, F, C, G
  const int chords[][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar) {
    const float at = 2.f * static_cast<float>(bar);
    r.tones.push_back(tone(Wave::Triangle, at, 2.f, hz(roots[bar]), hz(roots[bar]), 0.22f, 0.4f));
    const auto& c = chords[bar];
    melody(r, Wave::Sine, 0.25f, 0.45f, 0.12f, 2.5f, {c[0], c[1], c[2], c[1] + 12, c[2], c[1], c[0], c[1]},
           at);
  }
  return r;
}

SoundRecipe levelMusic() {
  // A driving bass in eighths with a tick on the off-beats, four seconds to a loop.
  SoundRecipe r;
  const int bass[] = {28, 28, 40, 28, 31, 28, 40, 33};
  for (int bar = 0; bar < 2; ++bar) {
    for (int i = 0; i < 8; ++i) {
      const float at = 2.f * static_cast<float>(bar) + 0.25f * static_cast<float>(i);
      const int n = bass[i] + (bar == 1 && i >= 4 ? -2 : 0);
      r.tones.push_back(tone(Wave::Saw, at, 0.22f, hz(n), hz(n), 0.2f, 5.f));
      if (i % 2 == 1) r.tones.push_back(tone(Wave::Noise, at, 0.05f, 0.f, 0.f, 0.06f, 40.f));
    }
  }
  return r;
}

SoundRecipe rising(std::initializer_list<int> notes, float step) {
  SoundRecipe r;
  melody(r, Wave::Square, step, step * 1.6f, 0.14f, 3.f, notes);
  return r;
}

}  // namespace

std::map<std::string, frontend::SoundRecipe> gameSounds() {
  std::map<std::string, SoundRecipe> s;
  s["music_main_menu"] = menuMusic();
  s["music_gameplay"] = levelMusic();
  s["button_click"] = {{tone(Wave::Square, 0.f, 0.04f, 1400.f, 900.f, 0.18f, 30.f)}};
  s["ui_slide"] = {{tone(Wave::Sine, 0.f, 0.16f, 420.f, 980.f, 0.25f, 6.f),
                    tone(Wave::Noise, 0.f, 0.12f, 0.f, 0.f, 0.05f, 20.f)}};
  s["gameplay_start"] = rising({60, 64, 67, 72}, 0.1f);
  s["game_complete"] = rising({60, 64, 67, 72, 76, 79, 84}, 0.11f);
  s["game_fail"] = {{tone(Wave::Saw, 0.f, 0.35f, hz(55), hz(52), 0.2f, 2.f),
                     tone(Wave::Saw, 0.35f, 0.35f, hz(52), hz(49), 0.2f, 2.f),
                     tone(Wave::Saw, 0.7f, 0.8f, hz(49), hz(43), 0.22f, 1.5f)}};
  s["player_die"] = {{tone(Wave::Noise, 0.f, 0.5f, 0.f, 0.f, 0.3f, 6.f),
                      tone(Wave::Square, 0.f, 0.9f, 220.f, 55.f, 0.2f, 2.5f)}};
  // The player's guns: a crack with a thump under it; a rocket's whoosh.
  s[std::string(kGunShotClip)] = {{tone(Wave::Noise, 0.f, 0.18f, 0.f, 0.f, 0.6f, 30.f),
                                   tone(Wave::Sine, 0.f, 0.12f, 150.f, 50.f, 0.5f, 25.f)}};
  s[std::string(kRocketLaunchClip)] = {{tone(Wave::Noise, 0.f, 0.7f, 0.f, 0.f, 0.35f, 3.f),
                                        tone(Wave::Saw, 0.f, 0.6f, 90.f, 240.f, 0.15f, 3.f)}};
  // The zombies: growls of a low saw with breath in it.
  s["zombie_attack"] = {{tone(Wave::Saw, 0.f, 0.45f, 110.f, 70.f, 0.3f, 2.f),
                         tone(Wave::Noise, 0.f, 0.35f, 0.f, 0.f, 0.12f, 5.f)}};
  s["zombie_hit"] = {{tone(Wave::Noise, 0.f, 0.12f, 0.f, 0.f, 0.35f, 25.f),
                      tone(Wave::Saw, 0.f, 0.2f, 160.f, 100.f, 0.2f, 10.f)}};
  s["zombie_die"] = {{tone(Wave::Saw, 0.f, 0.9f, 130.f, 40.f, 0.32f, 1.8f),
                      tone(Wave::Noise, 0.f, 0.6f, 0.f, 0.f, 0.15f, 4.f)}};
  return s;
}

}  // namespace app
