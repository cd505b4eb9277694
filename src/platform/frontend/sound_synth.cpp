/*
 * Turns a SoundRecipe into 16-bit mono samples by adding its voices in a float buffer. The buffer
 * is sized from the latest end of a tone, the tones are added one after another, and the sum is
 * then squeezed into integers. One Noise generator runs through the whole recipe, so reordering
 * its noise tones changes their samples.
 */
#include "platform/frontend/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace frontend {

namespace {

constexpr float kFadeSeconds = 0.006f;

// A repeatable noise: the same recipe sounds the same every run.
struct Noise {
  // Must not start at zero: shifts and xors of zero give zero for good.
  uint32_t state = 0x9e3779b9u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

// Expects phase in [0, 1), which the caller keeps by wrapping it.
float wave(Tone::Wave kind, float phase, Noise& noise) {
  switch (kind) {
    case Tone::Wave::Sine:
      return std::sin(2.f * std::numbers::pi_v<float> * phase);
    case Tone::Wave::Triangle:
      return 1.f - 4.f * std::abs(phase - 0.5f);
    case Tone::Wave::Square:
      return phase < 0.5f ? 1.f : -1.f;
    case Tone::Wave::Saw:
      return 2.f * phase - 1.f;
    case Tone::Wave::Noise:
      return noise.next();
  }
  return 0.f;
}

}  // namespace

std::vector<int16_t> synthesise(const SoundRecipe& recipe, int rate) {
  float length = 0.f;
  for (const Tone& t : recipe.tones) length = std::max(length, t.at + std::max(0.f, t.seconds));
  const auto frames = static_cast<size_t>(std::ceil(length * static_cast<float>(rate)));
  std::vector<float> mix(frames, 0.f);
  Noise noise;
  for (const Tone& t : recipe.tones) {
    const auto from = static_cast<size_t>(std::max(0.f, t.at) * static_cast<float>(rate));
    const auto count = static_cast<size_t>(std::max(0.f, t.seconds) * static_cast<float>(rate));
    // A tone shorter than 12 ms fades over half its length: 4 ms gives 2 ms in and 2 ms out.
    const float fade = std::min(kFadeSeconds, t.seconds / 2.f);
    float phase = 0.f;
    for (size_t i = 0; i < count && from + i < frames; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(rate);
      const float along = s / std::max(t.seconds, 1e-6f);
      const float hz = t.fromHz + (t.toHz - t.fromHz) * along;
      float level = t.gain * std::exp(-t.decay * s);
      if (fade > 0.f) level *= std::min({1.f, s / fade, (t.seconds - s) / fade});
      mix[from + i] += level * wave(t.wave, phase, noise);
      // Phase is summed sample by sample because hz changes along the glide.
      phase += hz / static_cast<float>(rate);
      phase -= std::floor(phase);
    }
  }
  std::vector<int16_t> out(frames);
  // tanh stays within -1 and 1, so the result stays within 32000 either way and fits int16_t.
  std::transform(mix.begin(), mix.end(), out.begin(), [](float v) {
    // Voices that add up past full scale are softened rather than cut off.
    return static_cast<int16_t>(std::lround(std::tanh(v) * 32000.f));
  });
  return out;
}

}  // namespace frontend
