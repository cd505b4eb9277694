#include "app/headless_run.h"

#include <cstdio>

#include "app/driver.h"

namespace app {

int runHeadless(const RunOptions& options) {
  auto world = makeWorld(options);
  world->log().addSink(std::make_unique<engine::ConsoleSink>(stdout));
  Driver driver(*world);
  // The same steps a player takes: see the title, press Continue, read the greeting.
  const char* script[] = {"load 0", "wait 1", "text Canvas/Title",   "tap Canvas/ContinueButton",
                          "wait 1", "scene",  "text Canvas/Greeting"};
  int failures = 0;
  for (const char* command : script) {
    Answer answer = driver.execute(command);
    std::printf("> %s\n%s\n", command, answer.line().c_str());
    if (!answer.ok) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace app
