/*
 * Two loops move a world on with a window attached: `runWindow` follows the real clock, while
 * `serveWithWindow` runs one driver command per input line. Both handle the window's events before
 * a step and draw after it.
 */
#include "app/window_run.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/driver.h"

namespace app {

namespace {

constexpr int64_t kLongestFrameNs = 100'000'000;  // a stall (a drag of the window) is not a leap in the game
constexpr auto kFrameBudget = std::chrono::microseconds(16'666);

}  // namespace

int runWindow(const RunOptions& options, const std::function<int()>& fallback) {
  auto world = makeWorld(options);
  std::string why;
  auto window = openGameWindow(*world, why);
  if (!window) {
    std::cout << "No window (" << why << "): playing headless.\n";
    return fallback();
  }
  // A string view cannot be made from a null pointer, so having no driver becomes an empty name.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    window.reset();
    std::cout << "No display: playing headless.\n";
    return fallback();
  }
  // The scene loads before the clock is first read, so loading time is not played as part of the
  // first frame.
  world->loadNow(0);
  auto last = std::chrono::steady_clock::now();
  while (window->pollEvents()) {
    const auto now = std::chrono::steady_clock::now();
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
    last = now;
    window->beforeFrame();
    // A stall of 3 s moves the game on by 0.1 s only, and a step is at least 1 ns long.
    world->step(std::clamp<int64_t>(elapsed, 1, kLongestFrameNs));
    window->drawFrame();
    // Without a display's refresh to wait for (a virtual display), keep to about 60 frames a second.
    const auto spent = std::chrono::steady_clock::now() - now;
    if (spent < kFrameBudget) std::this_thread::sleep_for(kFrameBudget - spent);
  }
  return 0;
}

void serveWithWindow(Driver& driver, frontend::Window& window, std::istream& in, std::ostream& out) {
  window.drawFrame();
  std::string line;
  while (!driver.quitRequested() && std::getline(in, line)) {
    // A closed window ends the loop before the line just read is run.
    if (!window.pollEvents()) break;
    if (splitWords(line).empty()) continue;
    window.beforeFrame();
    // Flushed at once, so that a program waiting on the answer gets it before it sends the next
    // line.
    out << driver.run(line) << '\n' << std::flush;
    window.drawFrame();
  }
}

}  // namespace app
