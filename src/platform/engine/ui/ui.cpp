/*
 * Gives the UI components their behaviour: placing rectangles, keeping values in range and telling
 * listeners about clicks and changes. A setter first brings its input into the permitted form and
 * stores it; the notifying setters of sliders and text inputs then call their listeners, but only
 * if the stored value differs. Listeners reach a component by operation name, using the operations
 * that the describe functions register.
 */
#include "platform/engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/ui/utf8.h"

namespace engine::ui {

glm::vec4 Rect::screenRect() const {
  glm::vec4 parent{0.f, 0.f, kCanvas.x, kCanvas.y};
  // Ancestors without a Rect are skipped; the nearest one that has it resolves its own ancestors
  // by recursion, and the whole canvas serves when there is none.
  for (SceneObject* p = object().parent(); p; p = p->parent()) {
    if (auto* r = p->get<Rect>()) {
      parent = r->screenRect();
      break;
    }
  }
  // The anchor point plus offset is the rectangle's centre, hence the half size taken off. With
  // the defaults and no parent, x is 640 - 80 = 560 and y is 360 - 24 = 336.
  glm::vec2 at =
      glm::vec2(parent.x, parent.y) + anchor * glm::vec2(parent.z, parent.w) + position - size * 0.5f;
  return {at.x, at.y, size.x, size.y};
}

bool Listeners::add(Component& target, std::string_view op, Arg arg) {
  const OpInfo* info = target.typeInfo().op(op);
  if (!info || !convertArg(arg, info->arg)) {
    target.log().errorf("cannot wire {}.{}: no such operation for that argument", target.typeName(), op);
    return false;
  }
  listeners_.push_back(Listener{Ref<Component>(&target), std::string(op), std::move(arg), false, {}});
  return true;
}

bool Listeners::addWithValue(Component& target, std::string_view op) {
  if (!target.typeInfo().op(op)) {
    target.log().errorf("cannot wire {}.{}: no such operation", target.typeName(), op);
    return false;
  }
  listeners_.push_back(Listener{Ref<Component>(&target), std::string(op), {}, true, {}});
  return true;
}

void Listeners::add(std::function<void()> fn) {
  listeners_.push_back(Listener{{}, {}, {}, false, std::move(fn)});
}

void Listeners::invoke(const Arg& value) const {
  // A listener may change this list (a panel rewiring itself); run over a copy.
  const std::vector<Listener> copy = listeners_;
  for (const auto& l : copy) {
    // A plain function takes precedence over a target, and a listener whose target is gone is
    // passed over.
    if (l.fn) {
      l.fn();
    } else if (Component* target = l.target.get()) {
      target->invoke(l.op, l.passValue ? value : l.arg);
    }
  }
}

void Label::describe(Describe<Label>& d) {
  d.field("text", &Label::text);
}

void Image::setFillAmount(float amount) {
  // NaN is tested first because std::clamp would let it through.
  fill_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

void Image::describe(Describe<Image>& d) {
  d.field("picture", &Image::picture);
  d.field("color", &Image::color);
  d.field("fill", &Image::fill_, engine::ReadOnly);
}

bool Button::click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  onClick.invoke();
  return true;
}

void Button::describe(Describe<Button>& d) {
  d.op("Click", &Button::click);
  d.field("interactable", &Button::interactable);
}

float Slider::clamp(float v) const {
  if (std::isnan(v)) v = minValue;
  // minValue must not exceed maxValue, or std::clamp is undefined.
  v = std::clamp(v, minValue, maxValue);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float value) {
  float v = clamp(value);
  // Compared after clamping: a 0..1 slider already at 1 stays silent when given 5. Storing before
  // the call lets listeners read the new value, and setting that same value again from a listener
  // ends here.
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(Arg{value_});
}

void Slider::setValueWithoutNotify(float value) {
  value_ = clamp(value);
}

void Slider::describe(Describe<Slider>& d) {
  d.op("SetValue", &Slider::setValue);
  d.field("value", &Slider::value_, engine::ReadOnly);
  d.field("minValue", &Slider::minValue);
  d.field("maxValue", &Slider::maxValue);
}

namespace {

// Cuts `text` after its first `limit` characters (0: no limit), counted as UTF-8 letters rather than
// bytes so that a name in any script gets its full length and is never cut inside a letter.
void keepCharacters(std::string& text, size_t limit) {
  if (limit == 0) return;
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (isContinuationByte(text[i])) continue;
    // With limit 2, "aéb" is cut at byte 3, where the third letter starts, leaving "aé".
    if (characters++ == limit) {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

void TextInput::setText(std::string text) {
  keepCharacters(text, characterLimit);
  // The cut comes first, so extra letters beyond the limit do not count as a change.
  if (text == text_) return;
  text_ = std::move(text);
  onValueChanged.invoke(Arg{text_});
}

void TextInput::setTextWithoutNotify(std::string text) {
  keepCharacters(text, characterLimit);
  text_ = std::move(text);
}

void TextInput::endEdit() {
  onEndEdit.invoke(Arg{text_});
}

void TextInput::describe(Describe<TextInput>& d) {
  d.op("SetText", &TextInput::setText);
  d.field("text", &TextInput::text_, engine::ReadOnly);
}

void ScrollView::setVerticalPosition(float p) {
  vertical_ = std::isnan(p) ? 0.f : std::clamp(p, 0.f, 1.f);
}

void ScrollView::describe(Describe<ScrollView>& d) {
  d.field("verticalPosition", &ScrollView::vertical_, engine::ReadOnly);
}

}  // namespace engine::ui
