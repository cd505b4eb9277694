#include "level/heal_player.h"

#include <cmath>

#include <fmt/format.h>

void HealPlayer::describe(engine::Describe<HealPlayer>& d) {
  d.op("CancelHeal", &HealPlayer::CancelHeal);
  d.field("Timer", &HealPlayer::Timer);
  d.field("timerTrext", &HealPlayer::timerTrext);
  d.field("filer", &HealPlayer::filer);
}

void HealPlayer::onFrame() {
  if (Timer >= 0.f) {
    // A third of what is left goes each second: from 10 it reads 07 after one second, 02 after five.
    Timer -= Timer * world().time().deltaTime() / 3.f;
    if (engine::ui::Label* label = timerTrext.get()) label->text = fmt::format("{:02}", std::lround(Timer));
  }
  const engine::ui::Image* fill = filer.get();
  if (fill && fill->fillAmount() == 0.f) object().setActive(false);
}

void HealPlayer::CancelHeal() {
  object().setActive(false);
}
