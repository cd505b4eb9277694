/*
 * Activation alone schedules the removal, so `time` must be set beforehand.
 */
#include "menus/destro_obj.h"

void DestroObj::onActivate() {
  world().destroy(object(), time);
}

void DestroObj::describe(engine::Describe<DestroObj>& d) {
  d.field("time", &DestroObj::time);
}
