/*
 * Keeps each source's own record of what it played and passes the sound on to the world's current
 * output. The source's address identifies its clip there, so the same pointer goes to play and
 * stop.
 */
#include "platform/engine/audio/audio.h"

#include <algorithm>

#include "platform/engine/core/world.h"

namespace engine {

void Audio::setListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.f, 1.f);
  output_->setListenerVolume(listenerVolume_);
}

void Audio::setOutput(std::unique_ptr<AudioOutput> output) {
  // Null installs the silent output, so output() always has something to refer to.
  output_ = output ? std::move(output) : std::make_unique<NullAudioOutput>();
  // A new output has not been told the current volume yet.
  output_->setListenerVolume(listenerVolume_);
}

void AudioSource::play() {
  playing_ = true;
  ++plays_;
  world().audio().output().play(clip, loop, volume, this);
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  world().audio().output().stop(this);
}

void AudioSource::playOneShot(const AudioClip& oneShot) {
  ++oneShotTotal_;
  ++oneShotsByClip_[oneShot];
  lastOneShot_ = oneShot;
  world().audio().output().playOneShot(oneShot, volume);
}

std::uint64_t AudioSource::oneShotCount(const AudioClip& clip) const {
  // Looks up without operator[], which would add an entry for a clip never played.
  const auto it = oneShotsByClip_.find(clip);
  return it == oneShotsByClip_.end() ? 0 : it->second;
}

void AudioSource::onDeactivate() {
  stop();
}

void AudioSource::describe(Describe<AudioSource>& d) {
  d.field("clip", &AudioSource::clip);
  d.field("loop", &AudioSource::loop);
  d.field("volume", &AudioSource::volume);
}

}  // namespace engine
