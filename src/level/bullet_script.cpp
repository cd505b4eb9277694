/*
 * Schedules its object's destruction on the first frame, `expiryTime` seconds ahead.
 */
#include "level/bullet_script.h"

void BulletScript::describe(engine::Describe<BulletScript>& d) {
  d.field("expiryTime", &BulletScript::expiryTime);
}

void BulletScript::onFirstFrame() {
  world().destroy(object(), expiryTime);
}
