#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/run_options.h"
#include "platform/frontend/window.h"

namespace app {

class Driver;

// True when there is a display to open a window on (an X or a Wayland one).
bool displayAvailable();

// Opens the game's window on `world` with the game's keys and looks; nullptr (and the reason) when no
// window can be had.
std::unique_ptr<frontend::Window> openGameWindow(engine::World& world, std::string& why, bool shown = true);

// Plays the game in a window from its first scene until the player closes it. Answers the exit code;
// `fallback` runs when no window opens after all, or only an invisible one (SDL's offscreen driver).
int runWindow(const RunOptions& options, const std::function<int()>& fallback);

// The driver with the window on: the window's commands join the driver's, and every frame the driver's
// commands move the world on is drawn and shown.
void serveWithWindow(Driver& driver, frontend::Window& window, std::istream& in, std::ostream& out);

}  // namespace app
