#include "app/driver_level.h"

#include <cmath>

#include "app/driver.h"
#include "platform/engine/core/parse.h"
#include "platform/shooter.h"

namespace app {

void addLevelCommands(Driver& driver) {
  engine::World& world = driver.world();

  // Turns the player's view, as his look controls would, until it looks at the object's position.
  driver.addCommand("aim", [&driver, &world](const Driver::Args& args, std::string_view) {
    if (args.size() != 1) return Answer::error("usage: aim <target>");
    std::string why;
    auto target = driver.resolve(args[0], why);
    if (!target) return Answer::error(why);
    shooter::CameraLook* look = world.findObjectOfType<shooter::CameraLook>();
    if (!look) return Answer::error("there is no player camera to aim");
    look->lookAt(target->object->transform().position());
    return Answer::done();
  });

  // Places the player on the ground at (x, z); his height stays.
  driver.addCommand("move", [&world](const Driver::Args& args, std::string_view) {
    auto x = args.size() == 2 ? engine::parseNumber<float>(args[0]) : std::nullopt;
    auto z = args.size() == 2 ? engine::parseNumber<float>(args[1]) : std::nullopt;
    if (!x || !z) return Answer::error("usage: move <x> <z>");
    engine::SceneObject* player = world.findWithTag("Player");
    if (!player) return Answer::error("there is no object tagged Player");
    const glm::vec3 at = player->transform().position();
    player->transform().setPosition({*x, at.y, *z});
    return Answer::done();
  });

  // A tap on the fire control, counted by the weapon system in the next frame.
  driver.addCommand("fire", [&world](const Driver::Args& args, std::string_view) {
    if (!args.empty()) return Answer::error("usage: fire");
    const shooter::ShooterInput* input = world.findObjectOfType<shooter::ShooterInput>();
    if (!input) return Answer::error("there is no player to fire");
    world.service<shooter::TouchControls>().tap(input->fireButton);
    return Answer::done();
  });
}

}  // namespace app
