#pragma once

#include "platform/engine.h"

// Reveals the text of the label on its own object letter by letter, in real time (a paused game still
// types). The text is taken from the label once, the first time the object shows; each later showing
// types the same text again from an empty label, whatever part of it the label held when it was hidden.
class UITextTypeWriter : public engine::Component {
 public:
  static constexpr std::string_view kType = "UITextTypeWriter";
  static constexpr double kLetterSeconds = 0.01;

  engine::Ref<engine::ui::Label> txt;
  std::string story;
  float delay = 0.f;  // real seconds before the first letter

  engine::Sequence PlayText();
  static void describe(engine::Describe<UITextTypeWriter>& d);

 protected:
  void onActivate() override;

 private:
  bool storyTaken_ = false;
};
