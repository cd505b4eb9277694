#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL_mixer.h>

#include "platform/engine/audio/audio.h"
#include "platform/frontend/sound_synth.h"

namespace engine {
class Log;
}

namespace frontend {

// The world's sound through the machine's audio device: each clip the game names is synthesised once at
// start-up from its recipe and mixed on channels of its own, at its source's volume times the listener's.
// A source plays one clip at a time (a new one replaces it); one-shots play over everything.
class MixerOutput final : public engine::AudioOutput {
 public:
  // nullptr (and the reason) when there is no audio device: the game then plays silently.
  static std::unique_ptr<MixerOutput> open(engine::Log& log, const std::map<std::string, SoundRecipe>& sounds,
                                           std::string& why);
  ~MixerOutput() override;
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  void play(const engine::AudioClip& clip, bool loop, float volume, const void* source) override;
  void playOneShot(const engine::AudioClip& clip, float volume) override;
  void stop(const void* source) override;
  void setListenerVolume(float volume) override;

  // What the mixer is doing, for tests: whether `source`'s clip is sounding, how many channels sound.
  bool isPlaying(const void* source) const;
  int channelsPlaying() const;

 private:
  struct Sound {
    std::vector<int16_t> samples;  // stereo, interleaved: the chunk reads them in place
    Mix_Chunk* chunk = nullptr;
  };
  struct Playing {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
  };

  explicit MixerOutput(engine::Log& log) : log_(log) {}
  Mix_Chunk* chunkFor(const engine::AudioClip& clip);
  // Starts `chunk` on a free channel; -1 when every channel is busy.
  int start(Mix_Chunk* chunk, bool loop, float volume);
  bool stillPlaying(const Playing& p) const;

  engine::Log& log_;
  std::map<std::string, Sound, std::less<>> sounds_;
  std::map<const void*, Playing> bySource_;
  std::vector<float> channelVolume_;  // the sound's own volume on each channel, before the listener's
  std::set<std::string, std::less<>> unknown_;
  float listener_ = 1.f;
};

}  // namespace frontend
