/*
 * Tests sound from recipe to mixer. Recipes are first turned into samples, which are measured by
 * their sign changes (pitch) and their largest value (loudness). Then a mixer opened with two
 * named clips is checked through its own count of busy channels and through SDL_mixer's view of
 * the same channels. Last, the clip names held by the game's sound manager, zombies and guns are
 * looked up in the game's table of recipes, so a renamed clip without a recipe fails here.
 */
#include <algorithm>
#include <cstdlib>

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "app/game_sounds.h"
#include "content/level_data.h"
#include "content/level_scenes.h"
#include "content/scenes.h"
#include "menus/sound_manager.h"
#include "platform/engine.h"
#include "platform/frontend/mixer_output.h"
#include "platform/frontend/sound_synth.h"
#include "zombies/npc_zombie_ai.h"

namespace {

using frontend::SoundRecipe;
using frontend::Tone;
using Wave = frontend::Tone::Wave;

// Samples a second, so an index of kRate / 2 is half a second into a sound.
constexpr int kRate = 44100;

// Counts the changes of sign between neighbouring samples, with zero taken as positive. A sine
// crosses twice a cycle, so 441 Hz held for one second gives about 882.
int crossings(const std::vector<int16_t>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
  return n;
}

// The largest distance from zero in [from, to), with the end cut to the sound's length; an empty
// range gives 0. Samples are widened to int first, so -32768 gives 32768 and does not overflow.
int peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

TEST(SoundSynth, ATonesPitchLengthAndPlaceAreWhatItsRecipeSays) {
  const SoundRecipe a{{Tone{Wave::Sine, 0.5f, 1.f, 441.f, 441.f, 0.5f}}};
  const std::vector<int16_t> s = frontend::synthesise(a, kRate);
  // The tone starts at 0.5 s and lasts 1 s, so the sound is 1.5 s long with the silence before it:
  // 66150 samples.
  ASSERT_EQ(s.size(), static_cast<size_t>(1.5 * kRate));
  EXPECT_EQ(peak(s, 0, kRate / 2), 0) << "silent before it starts";
  EXPECT_NEAR(crossings(s), 882, 4);
  EXPECT_GT(peak(s), 10000);
  // Faded in and out: no click at either end.
  EXPECT_LT(std::abs(s[kRate / 2 + 1]), 500);
  EXPECT_LT(std::abs(s.back()), 500);
  EXPECT_EQ(frontend::synthesise(a, kRate), s) << "the same recipe, the same sound";

  // A glide ends higher than it starts; a decaying tone is quieter at its end than at its start.
  const std::vector<int16_t> glide =
      frontend::synthesise({{Tone{Wave::Sine, 0.f, 1.f, 200.f, 800.f}}}, kRate);
  const std::vector<int16_t> start(glide.begin(), glide.begin() + kRate / 10);
  const std::vector<int16_t> end(glide.end() - kRate / 10, glide.end());
  // The pitch rises fourfold over the whole second, but it already moves within each tenth
  // measured here, so the test asks only for more than three times the crossings.
  EXPECT_GT(crossings(end), 3 * crossings(start));
  const std::vector<int16_t> struck =
      frontend::synthesise({{Tone{Wave::Square, 0.f, 1.f, 300.f, 300.f, 0.5f, 5.f}}}, kRate);
  EXPECT_LT(peak(struck, kRate * 9 / 10), peak(struck, 0, kRate / 10) / 10);
}

TEST(SoundSynth, LoudVoicesTogetherStayInRangeAndNothingGivesNothing) {
  SoundRecipe loud;
  // Four full voices over the same 0.2 s would add up to more than 16 bits can hold. The result
  // must stay loud, yet at most 32000, a little under the limit of 32767.
  for (Wave w : {Wave::Square, Wave::Saw, Wave::Noise, Wave::Triangle})
    loud.tones.push_back({w, 0.f, 0.2f, 100.f, 100.f, 1.f});
  const std::vector<int16_t> s = frontend::synthesise(loud, kRate);
  EXPECT_GT(peak(s), 25000);
  EXPECT_LE(peak(s), 32000);
  EXPECT_TRUE(frontend::synthesise({}, kRate).empty());
  // A tone of negative length gives no samples, just as a recipe without tones does.
  EXPECT_TRUE(frontend::synthesise({{Tone{Wave::Sine, 0.f, -1.f}}}, kRate).empty());
}

// The mixer on SDL's dummy audio driver: it mixes as with a device, and nothing is heard.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The log takes ownership of the sink; the plain pointer is kept to read the lines and is good
    // only while the log lives.
    lines = static_cast<engine::MemorySink*>(&log.addSink(std::make_unique<engine::MemorySink>()));
    std::string why;
    out = frontend::MixerOutput::open(
        log, {{"hum", {{Tone{Wave::Sine, 0.f, 5.f, 220.f, 220.f}}}}, {"buzz", {{Tone{Wave::Saw, 0.f, 5.f}}}}},
        why);
    ASSERT_TRUE(out) << why;
  }

  // Declared before the mixer that is opened with it, so it is destroyed after it.
  engine::Log log;
  engine::MemorySink* lines = nullptr;
  std::unique_ptr<frontend::MixerOutput> out;
  // Only the addresses matter: they tell the mixer which source is meant, so two equal values are
  // still two sources.
  const int source = 0;
  const int other = 0;
};

TEST_F(MixerTest, ASourcePlaysOneClipAtATimeUntilStopped) {
  out->play("hum", true, 1.f, &source);
  EXPECT_TRUE(out->isPlaying(&source));
  out->play("buzz", true, 1.f, &source);
  EXPECT_EQ(out->channelsPlaying(), 1) << "the new clip replaces the old";
  out->play("hum", false, 1.f, &other);
  out->playOneShot("buzz", 1.f);
  // One channel each for the buzz of the first source, the hum of the other and the one-shot,
  // which belongs to no source.
  EXPECT_EQ(out->channelsPlaying(), 3);
  out->stop(&source);
  EXPECT_FALSE(out->isPlaying(&source));
  EXPECT_TRUE(out->isPlaying(&other));
  EXPECT_EQ(out->channelsPlaying(), 2);
  out->stop(&source);  // twice: nothing more
  EXPECT_EQ(out->channelsPlaying(), 2);
}

TEST_F(MixerTest, VolumeIsTheSourcesTimesTheListenersAndFollowsTheListener) {
  out->play("hum", true, 0.5f, &source);
  int channel = -1;
  // Asking for -1 channels changes nothing and returns how many there are. Only one clip is
  // playing, so the busy channel is the source's.
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
    if (Mix_Playing(c)) channel = c;
  }
  ASSERT_GE(channel, 0);
  // A volume of -1 only reads the current one. SDL_mixer's full volume is 128, so a source at 0.5
  // under a full listener gives 64.
  EXPECT_EQ(Mix_Volume(channel, -1), 64);
  out->setListenerVolume(0.f);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);
  EXPECT_TRUE(out->isPlaying(&source)) << "a silenced source goes on playing";
  out->setListenerVolume(1.f);
  EXPECT_EQ(Mix_Volume(channel, -1), 64);
  out->setListenerVolume(7.f);  // out of range: full
  EXPECT_EQ(Mix_Volume(channel, -1), 64);
}

TEST_F(MixerTest, AClipWithNoSoundPlaysNothingAndIsLoggedOnce) {
  for (int i = 0; i < 3; ++i) out->play("nothing", false, 1.f, &source);
  out->playOneShot("nothing", 1.f);
  // An empty name is passed over silently: the single line in the log comes from the four tries of
  // the named clip.
  out->playOneShot("", 1.f);
  EXPECT_EQ(out->channelsPlaying(), 0);
  EXPECT_FALSE(out->isPlaying(&source));
  EXPECT_EQ(lines->count("sound: no sound is made for clip \"nothing\""), 1u);
  EXPECT_EQ(lines->lines().size(), 1u);
}

// Every clip the game's scenes and zombies name has a sound of its own.
TEST(GameSounds, EveryClipTheGameNamesIsMade) {
  engine::World world;
  engine::SceneObject& manager = content::addSoundManager(world);
  const auto* sound = manager.get<SoundManager>();
  ASSERT_NE(sound, nullptr);
  std::vector<std::string> clips{sound->btnClick,      sound->mainMenu, sound->gamePlay,     sound->uislide,
                                 sound->gameplayStart, sound->gameFail, sound->gameComplete, sound->die};
  const content::LevelData data = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
  for (const auto& [name, kind] : data.zombieKinds) {
    // Each kind is instantiated from its template, so the names checked are those the zombie
    // really carries in a scene.
    const auto* zombie =
        world.instantiate(content::zombieTemplate(kind), glm::vec3(0.f)).get<NPC_Zombie_AI>();
    ASSERT_NE(zombie, nullptr) << name;
    clips.insert(clips.end(), {zombie->dieClip, zombie->hitClip, zombie->attackClip});
  }
  clips.insert(clips.end(), {std::string(app::kGunShotClip), std::string(app::kRocketLaunchClip)});
  const auto sounds = app::gameSounds();
  for (const std::string& clip : clips) {
    EXPECT_FALSE(clip.empty());
    EXPECT_TRUE(sounds.contains(clip)) << clip;
  }
  // Having a recipe is not enough: it must also give more than 1000 samples, about 23 ms at this
  // rate.
  for (const auto& [clip, recipe] : sounds)
    EXPECT_GT(frontend::synthesise(recipe, kRate).size(), 1000u) << clip;
}

}  // namespace
