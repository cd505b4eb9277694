/*
 * Adds the driver commands that act on the window. A handler checks its words, turns canvas points
 * into window coordinates and hands SDL events to Window::feed, so a command takes the same path
 * as real input; screenshot alone feeds nothing. Bad input is answered with an error before any
 * event is fed. The handlers keep a plain pointer to the window, which must therefore live as long
 * as commands can run.
 */
#include "app/driver_window.h"

#include <cmath>

#include "app/driver.h"
#include "platform/engine/core/parse.h"
#include "platform/frontend/window.h"

namespace app {

namespace {

// More steps make a smoother drag: with 8, going from x 100 to x 500 moves 50 per event.
constexpr int kDragSteps = 8;

// Reads two neighbouring words without a bounds check, so callers test args.size() first. Infinite
// and NaN values are refused like words that are no numbers.
std::optional<glm::vec2> point(const Driver::Args& args, size_t at) {
  auto x = engine::parseNumber<float>(args[at]);
  auto y = engine::parseNumber<float>(args[at + 1]);
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
  return glm::vec2(*x, *y);
}

// A finger on the window at a point of the canvas.
SDL_Event touch(Uint32 type, const frontend::Window& window, glm::vec2 canvasPoint) {
  SDL_Event e{};
  e.type = type;
  const glm::vec2 at = window.toTouch(canvasPoint);
  e.tfinger.x = at.x;
  e.tfinger.y = at.y;
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
  return e;
}

// Rounds to whole pixels: a motion of 2.6 is sent as 3, one of 0.4 as 0.
SDL_Event mouseMotion(glm::vec2 windowPoint, glm::vec2 motion) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(std::lround(windowPoint.x));
  e.motion.y = static_cast<Sint32>(std::lround(windowPoint.y));
  e.motion.xrel = static_cast<Sint32>(std::lround(motion.x));
  e.motion.yrel = static_cast<Sint32>(std::lround(motion.y));
  return e;
}

// The far edges are outside: x 1279.5 passes, x 1280 does not.
bool onCanvas(glm::vec2 p) {
  return p.x >= 0.f && p.y >= 0.f && p.x < 1280.f && p.y < 720.f;
}

}  // namespace

void addWindowCommands(Driver& driver, frontend::Window& window) {
  frontend::Window* w = &window;

  driver.addCommand("screenshot", [w](const Driver::Args& args, std::string_view rest) {
    if (args.empty()) return Answer::error("usage: screenshot <file.png>");
    std::string why;
    // The file name is `rest` as a whole; args only shows whether one was given.
    if (!w->screenshot(std::string(rest), why)) return Answer::error(why);
    return Answer::done();
  });

  driver.addCommand("click", [w](const Driver::Args& args, std::string_view) {
    auto p = args.size() == 2 ? point(args, 0) : std::nullopt;
    if (!p) return Answer::error("usage: click <x> <y>");
    if (!onCanvas(*p)) return Answer::error("the point is off the 1280x720 canvas");
    w->feed(touch(SDL_FINGERDOWN, *w, *p));
    w->feed(touch(SDL_FINGERUP, *w, *p));
    return Answer::done();
  });

  driver.addCommand("drag", [w](const Driver::Args& args, std::string_view) {
    auto from = args.size() == 4 ? point(args, 0) : std::nullopt;
    auto to = args.size() == 4 ? point(args, 2) : std::nullopt;
    if (!from || !to) return Answer::error("usage: drag <x> <y> <x2> <y2>");
    if (!onCanvas(*from) || !onCanvas(*to)) return Answer::error("the points must be on the 1280x720 canvas");
    w->feed(touch(SDL_FINGERDOWN, *w, *from));
    // Starts at 1 because the press already stands at `from`; step 8 lands on `to`, so the release
    // adds no movement.
    for (int i = 1; i <= kDragSteps; ++i) {
      w->feed(touch(SDL_FINGERMOTION, *w, *from + (*to - *from) * (static_cast<float>(i) / kDragSteps)));
    }
    w->feed(touch(SDL_FINGERUP, *w, *to));
    return Answer::done();
  });

  driver.addCommand("key", [w](const Driver::Args& args, std::string_view) {
    if (args.empty() || args.size() > 2) return Answer::error("usage: key <name> [down|up]");
    const SDL_Keycode code = SDL_GetKeyFromName(args[0].c_str());
    if (code == SDLK_UNKNOWN) return Answer::error("no key named '" + args[0] + "'");
    // A lone key name sets both flags and gives a full press. With "down" the key stays held until
    // a later "up".
    const bool down = args.size() == 1 || args[1] == "down";
    const bool up = args.size() == 1 || args[1] == "up";
    if (!down && !up) return Answer::error("usage: key <name> [down|up]");
    SDL_Event e{};
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    if (down) {
      e.type = SDL_KEYDOWN;
      e.key.state = SDL_PRESSED;
      w->feed(e);
    }
    if (up) {
      e.type = SDL_KEYUP;
      e.key.state = SDL_RELEASED;
      w->feed(e);
    }
    return Answer::done();
  });

  driver.addCommand("look", [w](const Driver::Args& args, std::string_view) {
    // A motion may be negative or larger than the canvas, so onCanvas is not asked.
    auto d = args.size() == 2 ? point(args, 0) : std::nullopt;
    if (!d) return Answer::error("usage: look <dx> <dy>");
    w->beforeFrame();
    // The pointer is reported at the canvas's middle, half of 1280x720; the motion itself travels
    // in xrel and yrel.
    const glm::vec2 centre = w->toWindow({640.f, 360.f});
    w->feed(mouseMotion(centre, *d));
    return Answer::done();
  });
}

}  // namespace app
