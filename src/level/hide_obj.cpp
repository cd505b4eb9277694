/*
 * Hides its object through a call by name, queued at each activation.
 */
#include "level/hide_obj.h"

void HideObj::describe(engine::Describe<HideObj>& d) {
  d.op("hideObjects", &HideObj::hideObjects);
  d.field("time", &HideObj::time);
}

void HideObj::onActivate() {
  callLater("hideObjects", time);
}

void HideObj::hideObjects() {
  object().setActive(false);
  // Drops a call still waiting when the object is hidden early.
  cancelAllCalls();
}
