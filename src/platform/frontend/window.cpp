/*
 * Owns the SDL window and its OpenGL context and links them to the world: events go in through
 * feed(), pictures come out through drawFrame() or drawOffscreen(). Input and drawing share ui_,
 * which is read afresh before pointer presses, before the input update and before each drawing.
 * All layout is on a 1280x720 canvas fitted into the window with bars, and toLogical() and
 * toWindow() convert between the two. While an advert is shown it gets events first and keeps most
 * of them from the game.
 */
#include "platform/frontend/window.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "platform/engine/core/world.h"
#include "platform/frontend/console.h"
#include "platform/frontend/overlays.h"
#include "platform/frontend/png_file.h"

namespace frontend {

namespace {

constexpr float kCanvasWidth = 1280.f;
constexpr float kCanvasHeight = 720.f;
// The caret is on for half a second, then off for half a second.
constexpr int64_t kCaretBlinkNs = 500'000'000;

bool contains(glm::vec4 rect, glm::vec2 p) {
  return p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.z && p.y < rect.y + rect.w;
}

// The largest 16:9 area that fits, centred. A 1920x1200 window has scales 1.5 and 1.67; the
// smaller gives 1920x1080 at y = 60. The sides are at least 1, so that a window of no size still
// has a valid viewport.
Viewport letterbox(int width, int height) {
  const float scale =
      std::min(static_cast<float>(width) / kCanvasWidth, static_cast<float>(height) / kCanvasHeight);
  Viewport v;
  v.width = std::max(1, static_cast<int>(std::lround(kCanvasWidth * scale)));
  v.height = std::max(1, static_cast<int>(std::lround(kCanvasHeight * scale)));
  v.x = (width - v.width) / 2;
  v.y = (height - v.height) / 2;
  return v;
}

}  // namespace

// Returns nullptr and fills `why` on failure, undoing the steps already done. Once the Window
// exists, its destructor takes over that cleanup.
std::unique_ptr<Window> Window::open(engine::World& world, const WindowOptions& options, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    why = std::string("SDL video does not start: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    why = std::string("no window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  // The context must be current before the constructor creates the Renderer and before glGetString
  // is asked below.
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(1);
  std::unique_ptr<Window> w(new Window(world, window, context));
  world.log().infof("window: {} ({}) through SDL's {} driver",
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                    reinterpret_cast<const char*>(glGetString(GL_VERSION)), SDL_GetCurrentVideoDriver());
  return w;
}

Window::Window(engine::World& world, SDL_Window* window, SDL_GLContext context)
    : world_(world),
      window_(window),
      context_(context),
      renderer_(std::make_unique<Renderer>(world.log())),
      input_(world) {
  // The log owns the sink; console_ is a plain pointer to it, valid until the destructor removes
  // the sink.
  console_ = static_cast<ConsoleSink*>(&world.log().addSink(std::make_unique<ConsoleSink>()));
  // The callback captures `this`, so the Window must stay at one address; open() hands it out on
  // the heap.
  input_.onToggleFullscreen = [this] { toggleFullscreen(); };
}

// The renderer goes while its context still exists, then the context, then the window it was made
// for.
Window::~Window() {
  world_.log().removeSink(console_);
  SDL_SetRelativeMouseMode(SDL_FALSE);
  renderer_.reset();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Empties the event queue. Once a quit has arrived closed_ stays set, so later calls return false
// too; the quit event itself is still fed on.
bool Window::pollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) closed_ = true;
    feed(event);
  }
  return !closed_;
}

// Takes one event, whether polled or made by the caller. Events without a position keep the
// logical point (-1, -1), which lies off the canvas.
void Window::feed(const SDL_Event& event) {
  glm::vec2 logical{-1.f};
  switch (event.type) {
    case SDL_MOUSEMOTION:
      logical = toLogical({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      logical = toLogical({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      // SDL gives finger positions as 0..1 of the window, so they are scaled to window units
      // first.
      logical = toLogical({event.tfinger.x * static_cast<float>(w), event.tfinger.y * static_cast<float>(h)});
      break;
    }
    default:
      break;
  }
  if (advertShown(world_) && advertTakes(event, logical)) return;
  const bool pointerEvent = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                            event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP;
  // The widgets as they are now: the world may have moved on since the last frame was drawn.
  if (pointerEvent) readUi(world_, input_.pointer(false), ui_);
  input_.handle(event, ui_, logical);
}

// Returns true when the event stops here, whether or not it ended the advert. Presses are
// swallowed and the advert ends on release, so that the release cannot land on a widget
// underneath.
bool Window::advertTakes(const SDL_Event& event, glm::vec2 logical) {
  switch (event.type) {
    case SDL_MOUSEBUTTONUP:
      // A finger's own event ends the advert, not the mouse click made up from it.
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
          contains(kAdvertControl, logical))
        endAdvert(world_);
      return true;
    case SDL_FINGERUP:
      if (contains(kAdvertControl, logical)) endAdvert(world_);
      return true;
    case SDL_KEYDOWN: {
      const std::string_view name = SDL_GetKeyName(event.key.keysym.sym);
      if (name == "Escape") {
        // A held Escape repeats; the repeats are swallowed but do not end the advert.
        if (!event.key.repeat) endAdvert(world_);
        return true;
      }
      // Keys that act on the window itself go through to the input even during an advert.
      return !Input::isWindowKey(name);
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B) endAdvert(world_);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_TEXTINPUT:
      return true;
    default:
      // Releases and the sticks still reach the input, so that nothing stays held after the advert.
      return false;
  }
}

// Updates the input against the widgets as they are now. The caret is passed as hidden because
// this reading is not drawn.
void Window::beforeFrame() {
  readUi(world_, input_.pointer(false), ui_);
  const bool covered = advertShown(world_);
  input_.update(ui_, covered);
  // An advert needs a visible cursor, so look mode gives the mouse back while one covers the game.
  const bool relative = input_.lookMode() && !covered;
  // SDL is called only on a change, not every frame.
  if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != relative)
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

// Gathers what a picture needs: the scene, then the widgets, then the overlays. Both drawing paths
// come through here, so a shot first seen by an offscreen drawing calls onShot as well.
void Window::read(float aspect) {
  const WorldLook look = lookOf ? lookOf(world_) : WorldLook{};
  sceneReader_.read(world_, look, aspect, scene_);
  if (scene_.shot && onShot) onShot(scene_.shotIsRocket);
  // Half-seconds are counted and even ones show the caret: 0.7 s gives 1, hidden; 1.2 s gives 2,
  // shown.
  const bool caret = (world_.time().realNs() / kCaretBlinkNs) % 2 == 0;
  readUi(world_, input_.pointer(caret), ui_);
  // Overlays go into a copy, so that ui_ holds the world's widgets alone.
  items_ = ui_.items;
  addOverlays(world_, input_, console_, items_);
}

// In drawable pixels, for rendering. On a high-DPI screen these outnumber the window units that
// viewport() uses for the mouse.
Viewport Window::drawableViewport() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return letterbox(w, h);
}

void Window::drawFrame() {
  read(kCanvasWidth / kCanvasHeight);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // drawOffscreen() may have left its own target bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  renderer_->draw(scene_, items_, drawableViewport(), w, h);
  SDL_GL_SwapWindow(window_);
}

// Draws the same content at canvas size whatever the window's size, and does not swap, so the
// window keeps its picture.
std::unique_ptr<RenderTarget> Window::drawOffscreen() {
  auto target =
      std::make_unique<RenderTarget>(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  read(kCanvasWidth / kCanvasHeight);
  target->bind();
  renderer_->draw(scene_, items_, Viewport{}, target->width(), target->height());
  // Waits until the GPU is done, so that the caller gets a finished picture.
  glFinish();
  return target;
}

bool Window::screenshot(const std::string& path, std::string& why) {
  auto target = drawOffscreen();
  std::vector<unsigned char> pixels = target->readPixels();
  // Every fourth byte is alpha; setting it to 255 makes the file opaque whatever blending left
  // there.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  target.reset();
  return writePng(path, pixels, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight), why);
}

void Window::setSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

// The windowed size has to be noted before going fullscreen, since afterwards SDL reports the
// screen's.
void Window::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) SDL_GetWindowSize(window_, &windowedSize_.x, &windowedSize_.y);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Back at the size it had: without a window manager to restore it, SDL would keep the screen's size
  // for a window that is no longer that big.
  if (full) SDL_SetWindowSize(window_, windowedSize_.x, windowedSize_.y);
}

Viewport Window::viewport() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return letterbox(w, h);
}

// Window units to canvas pixels. A point on the bars gives a result outside the canvas, which no
// clipped widget contains.
glm::vec2 Window::toLogical(glm::vec2 p) const {
  const Viewport v = viewport();
  // Window y runs down, the viewport's y up from the bottom: the bars are the same above and below.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // An odd spare pixel goes to the top: a 1280x721 window has v.y = 0 and top = 1.
  const float top = static_cast<float>(h - v.y - v.height);
  return {(p.x - static_cast<float>(v.x)) / v.scale(), (p.y - top) / v.scale()};
}

// Canvas pixels to the 0..1 range of SDL finger events, the reverse of what feed() does with them.
// The size is held to at least 1 to avoid dividing by zero.
glm::vec2 Window::toTouch(glm::vec2 logical) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const glm::vec2 p = toWindow(logical);
  return {p.x / static_cast<float>(std::max(1, w)), p.y / static_cast<float>(std::max(1, h))};
}

// The inverse of toLogical(): both must use the same viewport and top bar, or clicks would miss
// what is drawn.
glm::vec2 Window::toWindow(glm::vec2 logical) const {
  const Viewport v = viewport();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const float top = static_cast<float>(h - v.y - v.height);
  return {static_cast<float>(v.x) + logical.x * v.scale(), top + logical.y * v.scale()};
}

}  // namespace frontend
