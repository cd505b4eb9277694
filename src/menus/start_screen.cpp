/*
 * Puts the stored name after the greeting when the screen activates, and moves to the next scene
 * on request.
 */
#include "menus/start_screen.h"

void StartScreen::onActivate() {
  if (greeting.empty()) return;
  if (auto* label = title.get()) label->text = greeting + prefs().getString("Name", "Player");
}

void StartScreen::Continue() {
  // The default of -1 makes this do nothing.
  if (nextScene >= 0) world().load(nextScene);
}

void StartScreen::describe(engine::Describe<StartScreen>& d) {
  d.op("Continue", &StartScreen::Continue);
  d.field("title", &StartScreen::title);
  d.field("greeting", &StartScreen::greeting);
  d.field("nextScene", &StartScreen::nextScene);
}
