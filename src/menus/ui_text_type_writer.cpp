/*
 * Empties a label and types its text back one UTF-8 character at a time, pausing in between.
 */
#include "menus/ui_text_type_writer.h"

namespace {

// Bytes of the UTF-8 character that starts with `lead` (a stray continuation byte counts as one).
size_t characterLength(unsigned char lead) {
  // Tested from the highest down, as each limit also admits the larger values: 0xC3, which starts
  // "é", gives 2.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void UITextTypeWriter::onActivate() {
  txt = object().get<engine::ui::Label>();
  engine::ui::Label* label = txt.get();
  if (!label) {
    log().errorf("{} on {}: no label to type into", kType, object().path());
    return;
  }
  // Taken once only: a later activation may find the label half typed.
  if (!storyTaken_) {
    story = label->text;
    storyTaken_ = true;
  }
  label->text.clear();
  startSequence(PlayText());
}

engine::Sequence UITextTypeWriter::PlayText() {
  co_await engine::realSeconds(delay);
  for (size_t at = 0; at < story.size();) {
    // Limits a character cut off at the end to the bytes that remain.
    const size_t length = std::min(characterLength(static_cast<unsigned char>(story[at])), story.size() - at);
    if (engine::ui::Label* label = txt.get()) label->text.append(story, at, length);
    at += length;
    co_await engine::realSeconds(kLetterSeconds);
  }
}

void UITextTypeWriter::describe(engine::Describe<UITextTypeWriter>& d) {
  d.field("txt", &UITextTypeWriter::txt);
  d.field("story", &UITextTypeWriter::story);
  d.field("delay", &UITextTypeWriter::delay);
}
