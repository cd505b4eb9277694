#include "platform/engine/audio/audio.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/core/world.h"

namespace {

// What the output is asked to do, so that a test sees the sounds a player would hear.
class CountingOutput final : public engine::AudioOutput {
 public:
  explicit CountingOutput(int& oneShots) : oneShots_(oneShots) {}
  void play(const engine::AudioClip&, bool, float, const void*) override {}
  void playOneShot(const engine::AudioClip&, float) override { ++oneShots_; }
  void stop(const void*) override {}
  void setListenerVolume(float) override {}

 private:
  int& oneShots_;
};

// A long fight: tens of thousands of sounds from one source. The source keeps counts and what plays now,
// not an entry per sound.
TEST(Audio, ASourceCountsItsSoundsWithoutKeepingEachOne) {
  engine::World world;
  int heard = 0;
  world.audio().setOutput(std::make_unique<CountingOutput>(heard));
  auto& source = world.createObject("zombie").add<engine::AudioSource>();
  const std::vector<engine::AudioClip> clips = {"zombie_attack", "zombie_hurt", "zombie_die"};
  constexpr int kSounds = 30'000;
  for (int i = 0; i < kSounds; ++i) {
    source.playOneShot(clips[static_cast<size_t>(i) % clips.size()]);
    source.clip = i % 2 ? "chase" : "idle";
    source.play();
  }
  EXPECT_EQ(heard, kSounds);
  EXPECT_EQ(source.oneShotCount(), static_cast<std::uint64_t>(kSounds));
  for (const auto& clip : clips) EXPECT_EQ(source.oneShotCount(clip), kSounds / clips.size()) << clip;
  EXPECT_EQ(source.oneShotCount("never"), 0u);
  EXPECT_EQ(source.lastOneShot(), "zombie_die");
  EXPECT_EQ(source.playCount(), static_cast<std::uint64_t>(kSounds));
  EXPECT_EQ(source.clip, "chase");
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
