#include "app/headless_run.h"

#include <cstdio>
#include <string>

#include "app/driver.h"

namespace app {

int runHeadless(const RunOptions& options) {
  auto world = makeWorld(options);
  world->log().addSink(std::make_unique<engine::ConsoleSink>(stdout));
  Driver driver(*world);
  int failures = 0;
  auto run = [&](const std::string& command) {
    Answer answer = driver.execute(command);
    std::printf("> %s\n%s\n", command.c_str(), answer.line().c_str());
    if (!answer.ok) ++failures;
  };
  // The same steps a player takes: accept the privacy notice (shown until it has been accepted once),
  // tap into the menu, read the profile card.
  run("load 0");
  if (const engine::SceneObject* notice = world->find("Canvas/PrivacyPanel");
      notice && notice->activeInHierarchy()) {
    run("text Canvas/PrivacyPanel/Title");
    run("tap Canvas/PrivacyPanel/AcceptButton");
  }
  for (const char* command :
       {"wait 1", "tap Canvas/TapButton", "wait 1", "scene", "text MainMenuManager.playerName"})
    run(command);
  return failures == 0 ? 0 : 1;
}

}  // namespace app
