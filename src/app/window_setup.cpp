/*
 * Opens the game's window and fits it with what the frontend does not know by itself: the key
 * bindings, the look of each scene, the shot sounds and a sound output. A window that cannot open
 * ends the set-up with nullptr, while missing sound only costs a warning. The callbacks handed to
 * the window use the world, so the world has to outlive it.
 */
#include <cstdlib>
#include <string_view>

#include "app/game_sounds.h"
#include "app/window_run.h"
#include "content/level_scenes.h"
#include "platform/engine/core/world.h"
#include "platform/frontend/mixer_output.h"

namespace app {

namespace {

// The keys of the level's on-screen controls, by the paths of their buttons in the level's interface.
// A key with several paths clicks the first one shown (Esc resumes a paused game, or else pauses it).
std::vector<frontend::Binding> gameBindings() {
  // The order within a path list is a priority. The button that closes a panel stands before the
  // one that opens it, so M closes an open map instead of asking for it again, and B tries bullets
  // before rockets. The "Fire" rows name an input in place of a button path. Paths must match the
  // object names in the level's interface.
  return {
      {"Space", {}, "Fire", "shoot (hold)"},
      {"Pad righttrigger", {}, "Fire", ""},
      {"R", {"Canvas/ReloadButton"}, "", "reload"},
      {"Pad x", {"Canvas/ReloadButton"}, "", ""},
      {"Q", {"Canvas/NextWeaponButton"}, "", "next weapon"},
      {"Pad y", {"Canvas/NextWeaponButton"}, "", ""},
      {"Mouse Right", {"Canvas/ZoomButton"}, "", ""},
      {"Z", {"Canvas/ZoomButton"}, "", "zoom (or the right button)"},
      {"Pad lefttrigger", {"Canvas/ZoomButton"}, "", ""},
      {"F", {"Canvas/AutoFireButton"}, "", "auto-fire on / off"},
      {"H", {"Canvas/HealthButton"}, "", "use a health pack"},
      {"Pad b", {"Canvas/HealthButton"}, "", ""},
      {"G", {"Canvas/HealOnCoinsButton"}, "", "heal for coins"},
      {"B", {"Canvas/GetBulletsButton", "Canvas/GetRocketsButton"}, "", "more ammunition"},
      {"Escape",
       {"Canvas/PausePanel/ResumeButton", "Canvas/MapPanel/CloseButton", "Canvas/PauseButton"},
       "",
       "pause / resume"},
      {"Pad start", {"Canvas/PausePanel/ResumeButton", "Canvas/PauseButton"}, "", ""},
      {"M", {"Canvas/MapPanel/CloseButton", "Canvas/MapButton"}, "", "map"},
      {"Pad back", {"Canvas/MapPanel/CloseButton", "Canvas/MapButton"}, "", ""},
      {"Return", {"Canvas/CompletePanel/NextButton"}, "", "next level (level complete)"},
      {"Pad a", {"Canvas/CompletePanel/NextButton", "Canvas/PausePanel/ResumeButton"}, "", ""},
  };
}

// The city is brick and asphalt under a grey-blue sky, the desert sandstone and sand in a warm haze.
frontend::WorldLook lookOf(const engine::World& world) {
  frontend::WorldLook look;
  // Only the desert level changes the look; every other scene, the city included, keeps the
  // defaults of `WorldLook`.
  if (world.currentScene().index == content::kDesertLevelScene) {
    look.walls = frontend::Surface::Sandstone;
    look.floor = frontend::Surface::Sand;
    look.ground = frontend::Surface::Sand;
    look.skyTop = {0.35f, 0.55f, 0.85f};
    look.horizon = {0.92f, 0.82f, 0.66f};
    look.fogDensity = 0.014f;
  }
  return look;
}

}  // namespace

bool displayAvailable() {
  // Looks only at whether the variables exist and connects to nothing, so opening a window can
  // still fail afterwards.
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

std::unique_ptr<frontend::Window> openGameWindow(engine::World& world, std::string& why, bool shown) {
  frontend::WindowOptions options;
  options.shown = shown;
  auto window = frontend::Window::open(world, options, why);
  if (!window) return nullptr;
  window->input().bindings = gameBindings();
  // Passed as a function, so the look follows whichever scene is current when it is called.
  window->lookOf = lookOf;
  // The output is looked up at each shot, so shots go to the one installed below even though this
  // is set first.
  window->onShot = [&world](bool rocket) {
    world.audio().output().playOneShot(std::string(rocket ? kRocketLaunchClip : kGunShotClip), 1.f);
  };
  // Kept apart from `why`, which is for a window that did not open; here the window is returned
  // all the same.
  std::string noSound;
  if (auto sound = frontend::MixerOutput::open(world.log(), gameSounds(), noSound)) {
    world.audio().setOutput(std::move(sound));
  } else {
    world.log().warningf("sound: {}: playing silently", noSound);
  }
  return window;
}

}  // namespace app
