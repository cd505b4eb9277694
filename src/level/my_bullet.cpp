/*
 * Logs the name of whatever enters the trigger, plus a second line for two body tags.
 */
#include "level/my_bullet.h"

void MyBullet::onTriggerEnter(engine::Collider& other) {
  log().info(other.object().name());
  if (other.tag() == "head" || other.tag() == "bodyparts") log().info("enemy");
}
