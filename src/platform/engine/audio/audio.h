#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"

namespace engine {

// Clips are ids; the window's output maps them to sound files, the headless output plays nothing.
using AudioClip = std::string;

// Where sound goes. Headless it is the null output; the window installs one backed by its mixer.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const AudioClip& clip, bool loop, float volume, const void* source) = 0;
  virtual void playOneShot(const AudioClip& clip, float volume) = 0;
  virtual void stop(const void* source) = 0;
  virtual void setListenerVolume(float volume) = 0;
};

class NullAudioOutput final : public AudioOutput {
 public:
  void play(const AudioClip&, bool, float, const void*) override {}
  void playOneShot(const AudioClip&, float) override {}
  void stop(const void*) override {}
  void setListenerVolume(float) override {}
};

// The world's audio: the global listener volume (0 silences everything; sources keep playing silently).
class Audio {
 public:
  Audio() : output_(std::make_unique<NullAudioOutput>()) {}
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float volume);
  AudioOutput& output() { return *output_; }
  void setOutput(std::unique_ptr<AudioOutput> output);

 private:
  float listenerVolume_ = 1.f;
  std::unique_ptr<AudioOutput> output_;
};

// A sound source on a scene object: one current clip (music) and one-shot effects played over it.
class AudioSource : public Component {
 public:
  static constexpr std::string_view kType = "AudioSource";

  AudioClip clip;
  bool loop = false;
  float volume = 1.f;

  void play();
  void stop();
  void playOneShot(const AudioClip& clip);
  bool isPlaying() const { return playing_; }
  // What this source has played, for tests and the window: every play() clip and every one-shot clip.
  const std::vector<AudioClip>& played() const { return played_; }
  const std::vector<AudioClip>& oneShots() const { return oneShots_; }

  static void describe(Describe<AudioSource>& d);

 protected:
  void onDeactivate() override;

 private:
  bool playing_ = false;
  std::vector<AudioClip> played_;
  std::vector<AudioClip> oneShots_;
};

}  // namespace engine
