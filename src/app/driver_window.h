#pragma once

namespace frontend {
class Window;
}

namespace app {

class Driver;

// The driver's commands of the window, through the window's own input path:
//   screenshot <file.png>          the frame as drawn, 1280x720
//   click <x> <y>                  a tap at a point of the 1280x720 canvas (a finger: it reaches the
//                                  widgets in first person too)
//   drag <x> <y> <x2> <y2>         press, move and release (over nothing in first person: turns the view)
//   key <name> [down|up]           a key by its SDL name ("W", "Escape", "Space"); both when neither given
//   look <dx> <dy>                 mouse motion in pixels (turns the view in first person)
void addWindowCommands(Driver& driver, frontend::Window& window);

}  // namespace app
