#pragma once

#include <cstdint>
#include <vector>

namespace frontend {

// One voice of a synthesised sound: a wave gliding from one pitch to another, starting `at` seconds in.
struct Tone {
  enum class Wave { Sine, Triangle, Square, Saw, Noise };
  Wave wave = Wave::Sine;
  float at = 0.f;
  float seconds = 0.1f;
  float fromHz = 440.f;
  float toHz = 440.f;  // the pitch at its end (a glide), the same for a steady note
  float gain = 0.5f;
  float decay = 0.f;  // per second: a struck sound dying away; 0 holds its level to the end
};

// A sound as the tones that make it, mixed together.
struct SoundRecipe {
  std::vector<Tone> tones;
};

// The recipe as 16-bit mono samples at `rate` per second: each tone with a short fade in and out, so that
// nothing clicks, the sum kept within range. The same recipe gives the same samples every time.
std::vector<int16_t> synthesise(const SoundRecipe& recipe, int rate);

}  // namespace frontend
