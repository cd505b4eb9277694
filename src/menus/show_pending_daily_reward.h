#pragma once

#include "platform/engine.h"

// On the menu's hub: as the hub shows, the daily reward's window opens if its own opening was waiting
// for it (a first run's choice of soldier, or another screen, was on show when its clock got ready).
class ShowPendingDailyReward : public engine::Component {
 public:
  static constexpr std::string_view kType = "ShowPendingDailyReward";

  static void describe(engine::Describe<ShowPendingDailyReward>&) {}

 protected:
  void onActivate() override;
};
