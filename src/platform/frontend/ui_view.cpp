/*
 * Flattens the world's widget tree into two lists: items to draw and targets for the pointer.
 * readUi() walks the objects depth first, parents before children, passing down a clip rectangle
 * and a scroll offset that scroll views change for their content. The order of both lists is the
 * stacking order, so hit() searches the targets from the end. Hover and press shading depend on
 * the UiPointer passed in, which makes a result valid for that moment alone.
 */
#include "platform/frontend/ui_view.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui.h"

namespace frontend {

namespace {

using engine::SceneObject;
namespace ui = engine::ui;

constexpr float kHandleWidth = 18.f;

// Rectangles that do not overlap give a width or height of 0, which contains() then rejects for
// any point.
glm::vec4 intersect(glm::vec4 a, glm::vec4 b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.z, b.x + b.z);
  const float y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The right and bottom edges are outside, so two widgets that touch do not both claim the shared
// edge.
bool contains(glm::vec4 r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w;
}

// Alpha is left as it is; a factor above 1 may push a channel past 1.
glm::vec4 shade(glm::vec4 colour, float factor) {
  return {glm::vec3(colour) * factor, colour.a};
}

// Holds references only, so the pointer state and the frame must outlive the walk.
struct Walk {
  const UiPointer& pointer;
  UiFrame& out;

  void picture(glm::vec4 rect, glm::vec4 clip, std::string picture, glm::vec4 colour, float fill = 1.f) {
    UiItem item;
    item.rect = rect;
    item.clip = clip;
    item.picture = std::move(picture);
    item.colour = colour;
    item.fill = fill;
    out.items.push_back(std::move(item));
  }

  void text(glm::vec4 rect, glm::vec4 clip, std::string text, glm::vec4 colour, int size) {
    if (text.empty()) return;
    UiItem item;
    item.kind = UiItem::Kind::Text;
    item.rect = rect;
    item.clip = clip;
    item.text = std::move(text);
    item.colour = colour;
    item.fontSize = size;
    out.items.push_back(std::move(item));
  }

  void target(UiTarget::Kind kind, glm::vec4 rect, glm::vec4 clip, engine::Component* widget) {
    UiTarget t;
    t.kind = kind;
    t.rect = rect;
    t.clip = clip;
    if (widget) t.widget = engine::Ref<engine::Component>(widget);
    out.targets.push_back(std::move(t));
  }

  // Adds one object and then its children. An inactive object, or one without a Rect, ends its
  // branch: nothing below it is visited. `scroll` is the total offset of the scroll views above,
  // in canvas pixels.
  void object(const SceneObject& object, glm::vec4 clip, float scroll) {
    if (!object.activeInHierarchy()) return;
    const auto* rectComponent = object.get<ui::Rect>();
    if (!rectComponent) {
      // A plain object between widgets passes its children on (a world object is not on the canvas).
      return;
    }
    glm::vec4 rect = rectComponent->screenRect();
    rect.y -= scroll;

    ui::Button* button = object.get<ui::Button>();
    // Live means that the button is enabled, not that it can be pressed: one that is not
    // interactable still becomes a target and so still covers what lies under it.
    const bool live = button && button->isActiveAndEnabled();
    if (auto* image = object.get<ui::Image>(); image && image->isActiveAndEnabled()) {
      glm::vec4 colour = image->color;
      if (live && !button->interactable) {
        colour = shade(colour, 0.5f);
      } else if (live && pointer.pressed == button) {
        colour = shade(colour, 0.75f);
      } else if (live && contains(intersect(rect, clip), pointer.position)) {
        // Tested against the clipped rectangle, so that a button scrolled out of its view does not
        // light up. Disabled and pressed are checked first and win over hover.
        colour = shade(colour, 1.2f);
      }
      picture(rect, clip, image->picture, colour, image->fillAmount());
      if (!live && !object.children().empty()) target(UiTarget::Kind::Panel, rect, clip, nullptr);
    }
    if (live) target(UiTarget::Kind::Button, rect, clip, button);

    if (auto* slider = object.get<ui::Slider>(); slider && slider->isActiveAndEnabled()) {
      const float span = slider->maxValue - slider->minValue;
      // Maps the value to 0..1; an empty or reversed range puts the handle at the left instead of
      // dividing by zero.
      const float t = span > 0.f ? (slider->value() - slider->minValue) / span : 0.f;
      const glm::vec4 track{rect.x, rect.y + rect.w * 0.35f, rect.z, rect.w * 0.3f};
      picture(track, clip, "slider_track", glm::vec4(1.f));
      picture({track.x, track.y, track.z * t, track.w}, clip, "slider_fill", glm::vec4(1.f));
      // The handle travels the width less its own, so it stays inside the rectangle: at a width of
      // 200 and t = 0.5 it starts 91 pixels in and ends at 109.
      const float hx = rect.x + (rect.z - kHandleWidth) * t;
      picture({hx, rect.y, kHandleWidth, rect.w}, clip, "slider_handle",
              pointer.pressed == slider ? glm::vec4(0.8f, 0.8f, 0.8f, 1.f) : glm::vec4(1.f));
      target(UiTarget::Kind::Slider, rect, clip, slider);
    }

    if (auto* input = object.get<ui::TextInput>(); input && input->isActiveAndEnabled()) {
      const bool focused = pointer.focused == input;
      picture(rect, clip, "text_input", focused ? glm::vec4(1.f) : glm::vec4(0.85f, 0.85f, 0.85f, 1.f));
      std::string shown = input->text();
      // The caret is part of the string, so centred text shifts a little as it blinks.
      if (focused && pointer.caretShown) shown += "|";
      text(rect, clip, std::move(shown), glm::vec4(0.1f, 0.1f, 0.12f, 1.f), 26);
      target(UiTarget::Kind::TextInput, rect, clip, input);
    }

    if (auto* label = object.get<ui::Label>(); label && label->isActiveAndEnabled()) {
      text(rect, clip, label->text, label->color, label->fontSize);
    }

    glm::vec4 childClip = clip;
    float childScroll = scroll;
    if (auto* view = object.get<ui::ScrollView>(); view && view->isActiveAndEnabled()) {
      target(UiTarget::Kind::ScrollView, rect, clip, view);
      childClip = intersect(clip, rect);
      // Measured in unscrolled coordinates, like screenRect() of the children, so the scroll
      // already taken from rect.y is added back. Only direct, active children count towards the
      // content's height.
      float bottom = rect.y + rect.w + scroll;
      for (const auto& child : object.children()) {
        if (const auto* r = child->get<ui::Rect>(); r && child->activeInHierarchy()) {
          const glm::vec4 c = r->screenRect();
          bottom = std::max(bottom, c.y + c.w);
        }
      }
      const float overflow = bottom - (rect.y + rect.w + scroll);
      // Position 1 shows the top and 0 the bottom: content 200 pixels taller than its view at
      // position 0.25 moves up by 150. Content that fits does not move.
      childScroll = scroll + (1.f - view->verticalPosition()) * std::max(0.f, overflow);
    }
    // The parameter hides the method of the same name, hence this->.
    for (const auto& child : object.children()) this->object(*child, childClip, childScroll);
  }
};

}  // namespace

// The pointer returned leads into `targets` and is good until the next readUi() on this frame.
const UiTarget* UiFrame::hit(glm::vec2 point) const {
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (contains(intersect(it->rect, it->clip), point)) return &*it;
  }
  return nullptr;
}

// Refills `out` from nothing but keeps the vectors' capacity, so it can run several times a frame.
// Kept roots come last and so lie on top of the scene's.
void readUi(engine::World& world, const UiPointer& pointer, UiFrame& out) {
  out.items.clear();
  out.targets.clear();
  Walk walk{pointer, out};
  const glm::vec4 canvas{0.f, 0.f, ui::Rect::kCanvas.x, ui::Rect::kCanvas.y};
  for (const auto& root : world.roots()) walk.object(*root, canvas, 0.f);
  for (const auto& root : world.keptRoots()) walk.object(*root, canvas, 0.f);
}

}  // namespace frontend
