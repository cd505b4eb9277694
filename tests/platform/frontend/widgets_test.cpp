/*
 * Checks canvas widgets from the outside: each test builds a small scene under one canvas, then
 * reads back the pixels of a frame or feeds SDL events to the window and looks at what the widgets
 * did. Places are given in canvas units, and the click helper converts them to window coordinates
 * just before feeding, so the same numbers serve for building, clicking and sampling. The buttons
 * built here share one press counter, so a count tells how many presses got through but not which
 * button took them. The fixture opens the window on a world holding just the canvas and the
 * counter; the widgets come later.
 */
#include <SDL2/SDL.h>

#include "frontend_fixture.h"
#include "platform/shooter/touch_controls.h"

namespace {

using frontend_test::FrontendTest;
using frontend_test::near;
namespace ui = engine::ui;

// Counts the presses of the buttons wired to it.
class Probe : public engine::Component {
 public:
  static constexpr std::string_view kType = "FrontendProbe";
  int presses = 0;
  void Press() { ++presses; }
  // Registers the operation under the name that addButton() wires to; the two strings must stay
  // the same.
  static void describe(engine::Describe<Probe>& d) { d.op("Press", &Probe::Press); }
};

constexpr glm::vec4 kBackground{0.08f, 0.09f, 0.12f, 1.f};

// Takes the top-left corner, while a rect is placed by its centre: a corner of {500, 300} with a
// size of {200, 80} gives the position {600, 340}. With the anchor at zero, that position counts
// from the parent's top-left corner, so children of a panel are given relative to the panel.
engine::SceneObject& addUi(engine::SceneObject& parent, std::string name, glm::vec2 topLeft, glm::vec2 size) {
  auto& object = parent.createChild(std::move(name));
  auto& rect = object.add<ui::Rect>();
  rect.anchor = {0.f, 0.f};
  rect.position = topLeft + size * 0.5f;
  rect.size = size;
  return object;
}

ui::Image& addImage(engine::SceneObject& parent, std::string name, glm::vec2 topLeft, glm::vec2 size,
                    glm::vec4 colour) {
  auto& image = addUi(parent, std::move(name), topLeft, size).add<ui::Image>();
  image.color = colour;
  return image;
}

class WidgetsTest : public FrontendTest {
 protected:
  void SetUp() override {
    canvas_ = &world_.createObject("Canvas");
    auto& rect = canvas_->add<ui::Rect>();
    rect.size = ui::Rect::kCanvas;
    probe_ = &world_.createObject("Probe").add<Probe>();
    openWindow(world_);
  }

  // A plain-coloured button at a rectangle, wired to the probe.
  ui::Button& addButton(engine::SceneObject& parent, std::string name, glm::vec2 topLeft, glm::vec2 size,
                        glm::vec4 colour = {0.1f, 0.2f, 0.9f, 1.f}) {
    // The button sits on the same object as its picture, so both share one rect.
    auto& object = addImage(parent, std::move(name), topLeft, size, colour).object();
    auto& button = object.add<ui::Button>();
    button.onClick.add(*probe_, "Press");
    return button;
  }

  // Presses and releases at one point, reusing one event with the type changed. The casts drop
  // fractions of a window pixel, so in a scaled-down window a point close to an edge may land on
  // the neighbouring pixel.
  void click(glm::vec2 logical) {
    SDL_Event e{};
    const glm::vec2 at = window_->toWindow(logical);
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    e.button.button = SDL_BUTTON_LEFT;
    e.type = SDL_MOUSEBUTTONDOWN;
    window_->feed(e);
    e.type = SDL_MOUSEBUTTONUP;
    window_->feed(e);
  }

  // Fills in the key symbol only and leaves the scancode at zero. No text event follows, so typed
  // characters have to be fed separately.
  void key(const char* name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDL_GetKeyFromName(name);
    window_->feed(e);
  }

  engine::World world_;
  // Both pointers refer into world_ and are set in SetUp(); addButton() needs probe_ to be there
  // already.
  engine::SceneObject* canvas_ = nullptr;
  Probe* probe_ = nullptr;
};

TEST_F(WidgetsTest, DrawsPicturesAndLabelsInTheirColoursAtTheirRects) {
  addImage(*canvas_, "Red", {100.f, 100.f}, {200.f, 100.f}, {0.9f, 0.1f, 0.1f, 1.f});
  addImage(*canvas_, "HalfGreen", {400.f, 100.f}, {200.f, 100.f}, {0.1f, 0.8f, 0.2f, 1.f})
      .setFillAmount(0.5f);
  auto& label = addUi(*canvas_, "Label", {700.f, 300.f}, {400.f, 100.f}).add<ui::Label>();
  label.text = "HELLO";
  label.fontSize = 60;
  label.color = {1.f, 1.f, 0.f, 1.f};

  const frontend_test::Pixels p = frame();
  // The red picture spans 100 to 300 across and 100 to 200 down. The samples take its middle, a
  // point one unit inside its corner, and points two units outside its left and bottom edges.
  EXPECT_TRUE(near(p.at(200, 150), {0.9f, 0.1f, 0.1f, 1.f}));
  EXPECT_TRUE(near(p.at(101, 101), {0.9f, 0.1f, 0.1f, 1.f}));
  EXPECT_TRUE(near(p.at(98, 150), kBackground));
  EXPECT_TRUE(near(p.at(200, 202), kBackground));
  // A fill of one half shows the left half only.
  EXPECT_TRUE(near(p.at(450, 150), {0.1f, 0.8f, 0.2f, 1.f}));
  EXPECT_TRUE(near(p.at(550, 150), kBackground));
  // The label's text is drawn in its colour inside its rectangle, and nowhere outside it.
  int yellow = 0;
  // Counts matching pixels instead of testing fixed points, so the check does not depend on the
  // shapes of the letters. The 500 asked for is little over one percent of the 40000 pixels in the
  // rectangle.
  for (int y = 300; y < 400; ++y)
    for (int x = 700; x < 1100; ++x) yellow += near(p.at(x, y), {1.f, 1.f, 0.f, 1.f}, 0.1f) ? 1 : 0;
  EXPECT_GT(yellow, 500);
  EXPECT_TRUE(near(p.at(690, 350), kBackground));
}

// A panel stretched over the whole canvas keeps its frame as thin as on a small one: the border is a few
// pixels wide at every edge, the inside reaches close to it.
TEST_F(WidgetsTest, AStretchedPanelKeepsItsBorderAtItsOwnWidth) {
  addImage(*canvas_, "Small", {100.f, 100.f}, {256.f, 192.f}, glm::vec4(1.f)).picture = "panel";
  addImage(*canvas_, "Wide", {0.f, 400.f}, {1280.f, 320.f}, glm::vec4(1.f)).picture = "panel";
  const frontend_test::Pixels p = frame();
  // The middle of the small panel (100 + 256 / 2, 100 + 192 / 2) and a point one unit below its
  // top edge serve as references for the wide one.
  const glm::vec4 inside = p.at(228, 196);
  const glm::vec4 edge = p.at(228, 101);
  // The two references must differ, or the comparisons below would tell nothing.
  EXPECT_FALSE(near(inside, edge, 0.1f));
  // The same at the wide panel's edges as at the small one's, stretched 5 times across.
  EXPECT_TRUE(near(p.at(640, 401), edge, 0.05f));
  EXPECT_TRUE(near(p.at(1, 560), edge, 0.05f));
  // Ten units in must already be past the border. A border three wide that was stretched five
  // times with the panel would reach 15 and fail here.
  EXPECT_FALSE(near(p.at(10, 560), edge, 0.1f));
  EXPECT_FALSE(near(p.at(640, 410), edge, 0.1f));
}

// Texts too long for their rectangles stay inside them, on one line or broken into several.
TEST_F(WidgetsTest, ALabelTooLongForItsRectangleStaysInsideIt) {
  // Each entry holds x, y, width and height. The last rectangle is lower than the font size of 30,
  // so there the height is too small as well as the width.
  const glm::vec4 rects[] = {
      {100.f, 100.f, 120.f, 40.f}, {400.f, 100.f, 90.f, 60.f}, {700.f, 100.f, 300.f, 20.f}};
  for (const glm::vec4& r : rects) {
    auto& label = addUi(*canvas_, "Label", {r.x, r.y}, {r.z, r.w}).add<ui::Label>();
    label.text = "Rocket Launcher 8000";
    label.fontSize = 30;
    label.color = {1.f, 1.f, 0.f, 1.f};
  }
  const frontend_test::Pixels p = frame();
  for (const glm::vec4& r : rects) {
    int inside = 0, outside = 0;
    // Scans 30 units beyond the rectangle on each side to catch text that spills out. The
    // rectangles lie far enough apart for these margins not to meet, so no label is counted for
    // another.
    for (int y = static_cast<int>(r.y) - 30; y < static_cast<int>(r.y + r.w) + 30; ++y) {
      for (int x = static_cast<int>(r.x) - 30; x < static_cast<int>(r.x + r.z) + 30; ++x) {
        if (!near(p.at(x, y), {1.f, 1.f, 0.f, 1.f}, 0.3f)) continue;
        // One unit of slack on each side lets edge pixels count as inside.
        const bool in = x >= r.x - 1 && x <= r.x + r.z + 1 && y >= r.y - 1 && y <= r.y + r.w + 1;
        ++(in ? inside : outside);
      }
    }
    EXPECT_GT(inside, 30) << r.x;
    EXPECT_EQ(outside, 0) << r.x;
  }
}

TEST_F(WidgetsTest, AClickOnAButtonRunsItsOperationAndAClickBesideItNothing) {
  addButton(*canvas_, "Button", {500.f, 300.f}, {200.f, 80.f});
  ui::Button& off = addButton(*canvas_, "Disabled", {500.f, 500.f}, {200.f, 80.f});
  off.interactable = false;
  struct Case {
    glm::vec2 at;
    int presses;
  };
  // The button spans 500 to 700 across and 300 to 380 down. The hits are its middle and two points
  // one unit inside opposite corners; the misses lie one unit beyond the left and bottom edges,
  // far away, and in the middle of the disabled button.
  const Case cases[] = {{{600.f, 340.f}, 1}, {{501.f, 301.f}, 1}, {{699.f, 379.f}, 1}, {{499.f, 340.f}, 0},
                        {{600.f, 381.f}, 0}, {{100.f, 100.f}, 0}, {{600.f, 540.f}, 0}};
  for (const Case& c : cases) {
    probe_->presses = 0;
    click(c.at);
    EXPECT_EQ(probe_->presses, c.presses) << "click at " << c.at.x << ", " << c.at.y;
  }
}

TEST_F(WidgetsTest, AButtonRunsOnlyWhenReleasedOverItself) {
  addButton(*canvas_, "Button", {500.f, 300.f}, {200.f, 80.f});
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  // The press and the release need different points, so click() cannot be used here.
  const glm::vec2 on = window_->toWindow({600.f, 340.f});
  const glm::vec2 off = window_->toWindow({100.f, 100.f});
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.x = static_cast<int>(on.x);
  e.button.y = static_cast<int>(on.y);
  window_->feed(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.x = static_cast<int>(off.x);
  e.button.y = static_cast<int>(off.y);
  window_->feed(e);
  EXPECT_EQ(probe_->presses, 0);
}

TEST_F(WidgetsTest, AHiddenPanelIsNeitherDrawnNorClickable) {
  auto& panel = addImage(*canvas_, "Panel", {300.f, 200.f}, {600.f, 300.f}, {0.2f, 0.7f, 0.3f, 1.f}).object();
  // Placed at the panel's own corner, the button covers 300 to 400 across and 200 to 250 down on
  // the canvas, with its middle at {350, 225}. It goes and comes back with its parent.
  addButton(panel, "Button", {0.f, 0.f}, {100.f, 50.f});
  panel.setActive(false);

  EXPECT_TRUE(near(frame().at(320, 220), kBackground));
  EXPECT_TRUE(near(frame().at(800, 400), kBackground));
  click({350.f, 225.f});
  EXPECT_EQ(probe_->presses, 0);

  panel.setActive(true);
  // The button's expected colour is {0.1, 0.2, 0.9} times 1.2, with blue held at 1 instead of
  // 1.08. The pointer's place is thus remembered from the click made while the panel was hidden.
  const frontend_test::Pixels shown = frame();
  EXPECT_TRUE(near(shown.at(800, 400), {0.2f, 0.7f, 0.3f, 1.f}));
  // The button shows, lighter under the pointer that clicked at it before.
  EXPECT_TRUE(near(shown.at(320, 220), {0.12f, 0.24f, 1.f, 1.f}));
  click({350.f, 225.f});
  EXPECT_EQ(probe_->presses, 1);
}

TEST_F(WidgetsTest, APanelOverAButtonKeepsThePointerFromIt) {
  addButton(*canvas_, "Under", {500.f, 300.f}, {200.f, 80.f});
  auto& panel = addImage(*canvas_, "Panel", {400.f, 200.f}, {400.f, 300.f}, {0.2f, 0.2f, 0.2f, 1.f}).object();
  // The child sets the panel apart from the glow below, which has none and does not hold the
  // pointer.
  addUi(panel, "Content", {0.f, 0.f}, {10.f, 10.f});
  // A lone picture over the screen (a glow) lets the pointer through.
  addImage(*canvas_, "Glow", {0.f, 0.f}, {1280.f, 720.f}, {1.f, 0.f, 0.f, 0.2f});
  click({600.f, 340.f});
  EXPECT_EQ(probe_->presses, 0);
  // With the panel gone, the same click gets through the glow to the button, so it was the panel
  // that held it before.
  panel.setActive(false);
  click({600.f, 340.f});
  EXPECT_EQ(probe_->presses, 1);
}

TEST_F(WidgetsTest, KeysReachTheControlsTheyAreBoundTo) {
  addButton(*canvas_, "Pause", {10.f, 10.f}, {100.f, 50.f});
  auto& hiddenResume = addButton(*canvas_, "Resume", {10.f, 100.f}, {100.f, 50.f});
  hiddenResume.object().setActive(false);
  // Escape lists two buttons in order of preference. Resume is hidden, so the press passes on to
  // Pause. Space names no button and instead holds the control "Fire" down for as long as the key
  // is.
  window_->input().bindings = {{"Escape", {"Canvas/Resume", "Canvas/Pause"}, "", "pause"},
                               {"Space", {}, "Fire", "shoot"}};
  auto& controls = world_.service<shooter::TouchControls>();

  key("Escape", true);
  key("Escape", false);
  // One press for the key going down and up again: the release adds none.
  EXPECT_EQ(probe_->presses, 1);
  key("Space", true);
  EXPECT_TRUE(controls.isDown("Fire"));
  key("Space", false);
  EXPECT_FALSE(controls.isDown("Fire"));
  key("X", true);  // bound to nothing
  EXPECT_EQ(probe_->presses, 1);
}

TEST_F(WidgetsTest, AResizedWindowKeepsTheCanvasScaledAndItsRectsWhereTheyWere) {
  addButton(*canvas_, "Button", {500.f, 300.f}, {200.f, 80.f});
  window_->setSize(640, 360);
  // Both sides are halved, 640 / 1280 and 360 / 720, so the canvas fills the window without bars.
  EXPECT_FLOAT_EQ(window_->viewport().scale(), 0.5f);
  EXPECT_EQ(window_->toWindow({600.f, 340.f}), glm::vec2(300.f, 170.f));
  click({600.f, 340.f});
  EXPECT_EQ(probe_->presses, 1);

  // A wider window keeps the canvas's shape: bars at the sides, the rects scaled with it.
  window_->setSize(1600, 720);
  // The height limits the scale to 1, so the canvas stays 1280 wide and the remaining 320 pixels
  // are split into two bars of 160.
  const frontend::Viewport v = window_->viewport();
  EXPECT_EQ(v.width, 1280);
  EXPECT_EQ(v.x, 160);
  EXPECT_EQ(window_->toLogical({160.f + 600.f, 340.f}), glm::vec2(600.f, 340.f));
  // Fed by hand in window coordinates, because click() would add the bar. 520 less 160 is 360 on
  // the canvas, short of the button's left edge at 500.
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  // Where the button would be without the bar is now left of it.
  e.button.x = 520;
  e.button.y = 340;
  e.type = SDL_MOUSEBUTTONDOWN;
  window_->feed(e);
  e.type = SDL_MOUSEBUTTONUP;
  window_->feed(e);
  EXPECT_EQ(probe_->presses, 1);
  click({600.f, 340.f});
  EXPECT_EQ(probe_->presses, 2);

  // Full screen (F11) and back: the window returns to its size and the clicks to their rects.
  window_->setSize(640, 360);
  // The first press enters full screen and the second leaves it, after which the size set just
  // before must be back.
  key("F11", true);
  key("F11", false);
  key("F11", true);
  key("F11", false);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
  EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(640, 360));
  click({600.f, 340.f});
  EXPECT_EQ(probe_->presses, 3);

  // Sizes down to a pixel and of any shape draw and take clicks without fault.
  for (const glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(3, 400), glm::ivec2(900, 2)}) {
    window_->setSize(size.x, size.y);
    window_->drawFrame();
    // Neither side may shrink to nothing: fitting 1280 by 720 into a single pixel gives a height
    // of 0.56, which cut to a whole number would be 0.
    EXPECT_GE(window_->viewport().width, 1);
    EXPECT_GE(window_->viewport().height, 1);
  }
}

TEST_F(WidgetsTest, ASliderFollowsTheDragAndATextInputTakesTyping) {
  auto& slider = addUi(*canvas_, "Slider", {200.f, 200.f}, {400.f, 40.f}).add<ui::Slider>();
  slider.maxValue = 5.f;
  auto& input = addUi(*canvas_, "Name", {200.f, 400.f}, {400.f, 60.f}).add<ui::TextInput>();
  input.characterLimit = 6;
  std::vector<std::string> ended;
  // Collects the text at each end of editing, so the final comparison also proves that it was
  // notified just once.
  input.onEndEdit.add([&] { ended.push_back(input.text()); });

  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  // SDL_Event is a union and the motion branch writes only the position, so the button number set
  // above is still there for the release.
  auto mouse = [&](Uint32 type, glm::vec2 logical) {
    const glm::vec2 at = window_->toWindow(logical);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(at.x);
      e.motion.y = static_cast<int>(at.y);
    } else {
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
    }
    window_->feed(e);
  };
  mouse(SDL_MOUSEBUTTONDOWN, {200.f, 220.f});
  EXPECT_FLOAT_EQ(slider.value(), 0.f);
  // 300 of the slider's 400 units is 0.75, and 0.75 of the range up to 5 is 3.75.
  mouse(SDL_MOUSEMOTION, {500.f, 220.f});
  EXPECT_FLOAT_EQ(slider.value(), 3.75f);
  mouse(SDL_MOUSEMOTION, {900.f, 500.f});  // past the end: held at the top of the range
  EXPECT_FLOAT_EQ(slider.value(), 5.f);
  mouse(SDL_MOUSEBUTTONUP, {900.f, 500.f});

  // A click inside the field gives it the typing; without it the text event below would have no
  // receiver.
  mouse(SDL_MOUSEBUTTONDOWN, {300.f, 430.f});
  mouse(SDL_MOUSEBUTTONUP, {300.f, 430.f});
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "Zoë", sizeof(text.text.text));
  window_->feed(text);
  EXPECT_EQ(input.text(), "Zoë");
  // The last letter takes two bytes in UTF-8, so Backspace has to remove a whole character and not
  // one byte.
  key("Backspace", true);
  EXPECT_EQ(input.text(), "Zo");
  // Keys go to the text while it is typed into, not to the bindings.
  window_->input().bindings = {{"Space", {}, "Fire", "shoot"}};
  key("Space", true);
  EXPECT_FALSE(world_.service<shooter::TouchControls>().isDown("Fire"));
  key("Return", true);
  EXPECT_EQ(ended, std::vector<std::string>{"Zo"});
}

}  // namespace
