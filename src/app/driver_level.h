#pragma once

namespace app {

class Driver;

// Commands for playing a level: aim <target>, move <x> <z>, fire.
void addLevelCommands(Driver& driver);

}  // namespace app
