#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/describe.h"
#include "platform/engine/core/ref.h"

namespace engine::ui {

// Where a UI object sits on the 1280x720 reference canvas: a point of its parent's rectangle given by
// `anchor` (0..1 on each axis, 0,0 the top left), `position` offset from that point, and a size. The
// window draws and hit-tests it; the headless run ignores it.
class Rect final : public Component {
 public:
  static constexpr std::string_view kType = "Rect";
  static constexpr glm::vec2 kCanvas{1280.f, 720.f};

  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0.f, 0.f};
  glm::vec2 size{160.f, 48.f};

  // Top-left corner and size on the canvas, following the parents' rectangles.
  glm::vec4 screenRect() const;
};

// A listener wired by operation name to a component (an optional argument), or a plain function.
struct Listener {
  Ref<Component> target;
  std::string op;
  Arg arg;
  bool passValue = false;  // sliders and text inputs hand their value to the operation
  std::function<void()> fn;
};

// Listeners are called in the order they were added; an operation the target's class does not have was
// refused when wired, so every call here names one that exists.
class Listeners {
 public:
  // Wires `op` of `target`; false (and an error line) when the class has no such operation.
  bool add(Component& target, std::string_view op, Arg arg = {});
  bool addWithValue(Component& target, std::string_view op);
  void add(std::function<void()> fn);
  void invoke(const Arg& value = {}) const;
  const std::vector<Listener>& all() const { return listeners_; }
  void clear() { listeners_.clear(); }

 private:
  std::vector<Listener> listeners_;
};

class Label final : public Component {
 public:
  static constexpr std::string_view kType = "Label";
  std::string text;
  glm::vec4 color{1.f};
  int fontSize = 24;
  static void describe(Describe<Label>& d);
};

class Image final : public Component {
 public:
  static constexpr std::string_view kType = "Image";
  std::string picture;
  glm::vec4 color{1.f};

  float fillAmount() const { return fill_; }
  void setFillAmount(float amount);
  static void describe(Describe<Image>& d);

 private:
  float fill_ = 1.f;
};

class Button final : public Component {
 public:
  static constexpr std::string_view kType = "Button";
  bool interactable = true;
  Listeners onClick;
  // A press as the player makes it: nothing happens on an inactive object or a non-interactive button.
  bool click();
  static void describe(Describe<Button>& d);
};

class Slider final : public Component {
 public:
  static constexpr std::string_view kType = "Slider";
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  Listeners onValueChanged;

  float value() const { return value_; }
  // Clamps to the range; listeners run only when the value changes.
  void setValue(float value);
  // Sets the value without calling the listeners (a screen showing the stored setting).
  void setValueWithoutNotify(float value);
  static void describe(Describe<Slider>& d);

 private:
  float clamp(float v) const;
  float value_ = 0.f;
};

class TextInput final : public Component {
 public:
  static constexpr std::string_view kType = "TextInput";
  size_t characterLimit = 0;  // letters (UTF-8 characters), not bytes; 0: no limit
  Listeners onValueChanged;
  Listeners onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Sets the text without calling the listeners (a screen showing what is stored).
  void setTextWithoutNotify(std::string text);
  void endEdit();
  static void describe(Describe<TextInput>& d);

 private:
  std::string text_;
};

class ScrollView final : public Component {
 public:
  static constexpr std::string_view kType = "ScrollView";
  float verticalPosition() const { return vertical_; }
  void setVerticalPosition(float p);
  static void describe(Describe<ScrollView>& d);

 private:
  float vertical_ = 1.f;  // 1 = top
};

}  // namespace engine::ui
