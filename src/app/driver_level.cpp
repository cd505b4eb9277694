#include "app/driver_level.h"

#include <cmath>

#include "app/driver.h"
#include "platform/engine/core/parse.h"
#include "platform/shooter.h"

namespace app {

void addLevelCommands(Driver& driver) {
  engine::World& world = driver.world();

  // Turns the player's view, as his look controls would, until it looks at the object's position.
  driver.addCommand({"aim", "aim <target>", {1, 0, true}, [&world](const Call& c) {
                       shooter::CameraLook* look = world.findObjectOfType<shooter::CameraLook>();
                       if (!look) return Answer::error("there is no player camera to aim");
                       look->lookAt(c.target.object->transform().position());
                       return Answer::done();
                     }});

  // Places the player on the ground at (x, z); his height stays.
  driver.addCommand({"move", "move <x> <z>", {2}, [&world](const Call& c) {
                       auto x = engine::parseNumber<float>(c.words[0]);
                       auto z = engine::parseNumber<float>(c.words[1]);
                       if (!x || !z) return c.usage();
                       engine::SceneObject* player = world.findWithTag("Player");
                       if (!player) return Answer::error("there is no object tagged Player");
                       const glm::vec3 at = player->transform().position();
                       player->transform().setPosition({*x, at.y, *z});
                       return Answer::done();
                     }});

  // A tap on the fire control, counted by the weapon system in the next frame.
  driver.addCommand({"fire", "fire", {}, [&world](const Call&) {
                       const shooter::ShooterInput* input = world.findObjectOfType<shooter::ShooterInput>();
                       if (!input) return Answer::error("there is no player to fire");
                       world.service<shooter::TouchControls>().tap(input->fireButton);
                       return Answer::done();
                     }});
}

}  // namespace app
