#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "platform/frontend/input.h"
#include "platform/frontend/renderer.h"
#include "platform/frontend/scene_view.h"
#include "platform/frontend/ui_view.h"

namespace engine {
class World;
}

namespace frontend {

class ConsoleSink;

struct WindowOptions {
  std::string title = "Gravefire";
  int width = 1280;
  int height = 720;
  bool shown = true;  // false: a hidden window (tests under the offscreen driver)
};

// The game's window: an SDL2 window with an OpenGL 3.3 core context, the renderer, the input and the
// overlays (adverts, help, console). The 1280x720 canvas is scaled to the window, keeping its shape
// (bars fill the rest); the window can be resized and made full screen.
class Window {
 public:
  // nullptr (and the reason) when no window or context can be had.
  static std::unique_ptr<Window> open(engine::World& world, const WindowOptions& options, std::string& why);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Input& input() { return input_; }
  // How the level of the running scene looks; the program chooses by scene.
  std::function<WorldLook(const engine::World&)> lookOf;
  // Runs when a frame sees the held gun fire (`rocket`: a rocket launcher): the program plays its sound.
  std::function<void(bool rocket)> onShot;

  // Takes the window's events; false once the player closed it.
  bool pollEvents();
  // One event as the window would have it, in window coordinates (the driver's clicks and keys).
  void feed(const SDL_Event& event);
  // Decides the mouse mode for the coming frame.
  void beforeFrame();
  // Draws the world as it is now and shows it.
  void drawFrame();
  // Draws the world as it is now at 1280x720 into a target of its own, left bound for reading.
  std::unique_ptr<RenderTarget> drawOffscreen();
  bool screenshot(const std::string& path, std::string& why);

  void setSize(int width, int height);
  void toggleFullscreen();
  // The canvas's place in the window, in window coordinates.
  Viewport viewport() const;
  glm::vec2 toLogical(glm::vec2 windowPoint) const;
  glm::vec2 toWindow(glm::vec2 logical) const;
  // A canvas point as a touch screen gives it: 0..1 across the window.
  glm::vec2 toTouch(glm::vec2 logical) const;
  const UiFrame& ui() const { return ui_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window(engine::World& world, SDL_Window* window, SDL_GLContext context);
  void read(float aspect);
  // While an advert covers the screen it takes the pointer, the keys and the pad's buttons: a click on its
  // control, Esc or the pad's B end it early. True when the event goes no further.
  bool advertTakes(const SDL_Event& event, glm::vec2 logical);
  Viewport drawableViewport() const;

  engine::World& world_;
  SDL_Window* window_;
  SDL_GLContext context_;
  std::unique_ptr<Renderer> renderer_;
  Input input_;
  SceneReader sceneReader_;
  SceneView scene_;
  UiFrame ui_;
  std::vector<UiItem> items_;
  ConsoleSink* console_ = nullptr;      // owned by the world's log
  glm::ivec2 windowedSize_{1280, 720};  // the size to come back to from full screen
  bool closed_ = false;
};

}  // namespace frontend
