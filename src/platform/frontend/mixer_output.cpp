/*
 * Plays synthesised sounds through SDL_mixer. open starts the device and renders every recipe once
 * into a chunk; playing then only looks the chunk up by clip name and takes a free channel. Sounds
 * started for a source are remembered in bySource_ so they can be stopped or queried, while
 * one-shots are not. Each channel's own volume is stored apart from the listener's, and the mixer
 * gets their product.
 */
#include "platform/frontend/mixer_output.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "platform/engine/core/log.h"

namespace frontend {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 32;

}  // namespace

// Returns null with the cause in `why` on failure, after undoing what it had started; once the
// object exists, its destructor does the closing.
std::unique_ptr<MixerOutput> MixerOutput::open(engine::Log& log,
                                               const std::map<std::string, SoundRecipe>& sounds,
                                               std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("SDL audio does not start: ") + SDL_GetError();
    return nullptr;
  }
  // The device takes the clips as they are made (no conversion asked of it): 16-bit stereo.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    why = std::string("no audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerOutput> out(new MixerOutput(log));
  // Sized by the number of channels the mixer really granted, which start checks against.
  out->channelVolume_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 1.f);
  for (const auto& [name, recipe] : sounds) {
    const std::vector<int16_t> mono = synthesise(recipe, kRate);
    Sound sound;
    sound.samples.reserve(mono.size() * 2);
    // Each mono sample is written twice, for left and right, to match the stereo device.
    for (int16_t s : mono) sound.samples.insert(sound.samples.end(), {s, s});
    if (sound.samples.empty()) continue;
    // The chunk points into `samples` instead of copying them, so that buffer must stay put and
    // outlive the chunk; moving the Sound into the map hands over the same buffer.
    sound.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                                    static_cast<Uint32>(sound.samples.size() * sizeof(int16_t)));
    if (sound.chunk) out->sounds_.emplace(name, std::move(sound));
  }
  return out;
}

MixerOutput::~MixerOutput() {
  // Playback has to end before the chunks are freed, and those before the device closes.
  Mix_HaltChannel(-1);
  for (auto& [name, sound] : sounds_) Mix_FreeChunk(sound.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerOutput::chunkFor(const engine::AudioClip& clip) {
  if (auto it = sounds_.find(clip); it != sounds_.end()) return it->second.chunk;
  // Once per clip: a sound asked for every frame would fill the log.
  if (!clip.empty() && unknown_.insert(clip).second)
    log_.warningf("sound: no sound is made for clip \"{}\"", clip);
  return nullptr;
}

int MixerOutput::start(Mix_Chunk* chunk, bool loop, float volume) {
  // Channel -1 asks for the first free one; when none is free the call fails and the sound is
  // dropped, without cutting off another.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || static_cast<size_t>(channel) >= channelVolume_.size()) return -1;
  channelVolume_[static_cast<size_t>(channel)] = std::clamp(volume, 0.f, 1.f);
  // A channel keeps the volume of its previous sound, so it is set on each start: 0.5 at a
  // listener volume of 0.5 gives 32 of 128.
  Mix_Volume(channel, static_cast<int>(std::lround(channelVolume_[static_cast<size_t>(channel)] * listener_ *
                                                   MIX_MAX_VOLUME)));
  return channel;
}

// The check for a negative channel matters because Mix_Playing(-1) would count all channels.
bool MixerOutput::stillPlaying(const Playing& p) const {
  // A channel that finished may have been given to another sound since.
  return p.channel >= 0 && Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
}

void MixerOutput::play(const engine::AudioClip& clip, bool loop, float volume, const void* source) {
  // A source has one sound at a time, and the old one ends even when the new clip is unknown.
  stop(source);
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  const int channel = start(chunk, loop, volume);
  if (channel >= 0) bySource_[source] = {channel, chunk};
}

void MixerOutput::playOneShot(const engine::AudioClip& clip, float volume) {
  // With no source recorded, stop and isPlaying cannot reach this sound; listener volume still
  // applies to it.
  if (Mix_Chunk* chunk = chunkFor(clip)) start(chunk, false, volume);
}

void MixerOutput::stop(const void* source) {
  const auto it = bySource_.find(source);
  if (it == bySource_.end()) return;
  if (stillPlaying(it->second)) Mix_HaltChannel(it->second.channel);
  bySource_.erase(it);
}

void MixerOutput::setListenerVolume(float volume) {
  listener_ = std::clamp(volume, 0.f, 1.f);
  // Recomputed from the stored volumes, so going to 0 and back restores each channel's level.
  for (size_t c = 0; c < channelVolume_.size(); ++c) {
    Mix_Volume(static_cast<int>(c),
               static_cast<int>(std::lround(channelVolume_[c] * listener_ * MIX_MAX_VOLUME)));
  }
}

bool MixerOutput::isPlaying(const void* source) const {
  const auto it = bySource_.find(source);
  return it != bySource_.end() && stillPlaying(it->second);
}

int MixerOutput::channelsPlaying() const {
  // Counts one-shots as well as the sounds tied to a source.
  return Mix_Playing(-1);
}

}  // namespace frontend
