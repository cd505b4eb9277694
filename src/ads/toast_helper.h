#pragma once

#include <string_view>

namespace engine {
class World;
}

// Shows a short text to the player as an Android toast, short or long; on any other platform the text
// goes to the game's log as an information line. Returns at once: on Android the toast is made and shown
// later on the activity's interface thread, and the call does not wait for it.
class ToastHelper {
 public:
  static void ShowToast(engine::World& world, std::string_view toastMessage, bool isLong);
};
