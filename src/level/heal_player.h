#pragma once

#include "platform/engine.h"

// The countdown on the wait panel of a paid heal. It has no activation step: a second paid heal in the
// same level goes on counting from where the first one stopped.
class HealPlayer : public engine::Component {
 public:
  static constexpr std::string_view kType = "HealPlayer";

  float Timer = 10.f;
  engine::Ref<engine::ui::Label> timerTrext;
  // Only read: the panel hides itself once the scene has drained it to 0.
  engine::Ref<engine::ui::Image> filer;

  // The wait panel's close button; the paid heal still comes when its time is up.
  void CancelHeal();

  static void describe(engine::Describe<HealPlayer>& d);

 protected:
  void onFrame() override;
};
