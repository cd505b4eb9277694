#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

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
  // What the source has done, for tests: counts rather than a list of every sound, which would grow for
  // as long as the game runs. play() calls so far (`clip` is what plays now).
  std::uint64_t playCount() const { return plays_; }
  // One-shots started so far, in all or of one clip; the latest one ("" before the first).
  std::uint64_t oneShotCount() const { return oneShotTotal_; }
  std::uint64_t oneShotCount(const AudioClip& clip) const;
  const AudioClip& lastOneShot() const { return lastOneShot_; }

  static void describe(Describe<AudioSource>& d);

 protected:
  void onDeactivate() override;

 private:
  bool playing_ = false;
  std::uint64_t plays_ = 0;
  std::uint64_t oneShotTotal_ = 0;
  // One entry per clip this source has used: as many as the game has clips, however long it runs.
  std::map<AudioClip, std::uint64_t, std::less<>> oneShotsByClip_;
  AudioClip lastOneShot_;
};

}  // namespace engine
