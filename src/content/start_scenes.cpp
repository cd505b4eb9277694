#include "content/scenes.h"
#include "menus/start_screen.h"

namespace content {

namespace {
void buildTitleScene(engine::World& world) {
  addSharedComponents(world);
  auto& canvas = addCanvas(world);
  auto& screen = canvas.add<StartScreen>();
  screen.title = &addLabel(canvas, "Title", "Gravefire", {0.5f, 0.3f}, {0.f, 0.f});
  screen.nextScene = 1;
  addButton(canvas, "ContinueButton", "Continue", {0.5f, 0.7f}, {0.f, 0.f}).onClick.add(screen, "Continue");
}

void buildWelcomeScene(engine::World& world) {
  addSharedComponents(world);
  auto& canvas = addCanvas(world);
  auto& screen = canvas.add<StartScreen>();
  screen.title = &addLabel(canvas, "Greeting", "", {0.5f, 0.4f}, {0.f, 0.f});
  screen.greeting = "Welcome, ";
}
}  // namespace

void registerStartScenes(engine::World& world) {
  world.scenes().add(0, "Title", buildTitleScene);
  world.scenes().add(1, "Welcome", buildWelcomeScene);
}

}  // namespace content
