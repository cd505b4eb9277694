#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/describe.h"
#include "platform/engine/core/ref.h"

namespace engine::ui {

class Image;

// The animation of a progress bar that comes with its panel: each time the panel shows, the image's fill
// runs from 0 to 1 in `seconds` of game time.
class FillAnimation : public Component {
 public:
  static constexpr std::string_view kType = "FillAnimation";

  Ref<Image> image;
  float seconds = 1.f;

  static void describe(Describe<FillAnimation>& d);

 protected:
  void onActivate() override;
  void onFrame() override;
};

}  // namespace engine::ui
