/*
 * Checks the engine's widgets and several of its services through their public calls. The widget
 * tests share a canvas carrying a panel whose operations and fields are registered by name;
 * buttons, sliders and text inputs are wired to those names, and the panel's list of calls shows
 * what arrived and in what order. The remaining tests build their own objects and cover argument
 * conversion, opening addresses, audio, random numbers and the in-memory log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"

namespace {

class Panel : public engine::Component {
 public:
  static constexpr std::string_view kType = "Panel";
  // Filled by the operations below with their name and argument, so one comparison checks the
  // order, the number and the values of the calls.
  std::vector<std::string> calls;
  engine::Ref<engine::ui::Label> caption;
  std::vector<engine::Ref<engine::SceneObject>> pages;
  float speed = 0.5f;
  bool open = true;
  int count = 3;

  void Open() { calls.push_back("Open"); }
  void Select(int i) { calls.push_back("Select " + std::to_string(i)); }
  void Speed(float v) { calls.push_back("Speed " + engine::formatFloat(v)); }
  void Name(std::string s) { calls.push_back("Name " + s); }
  int Total() { return 42; }
  // The strings given here are the names that listeners and field lookups use. An operation left
  // out could not be wired by name even though the method exists.
  static void describe(engine::Describe<Panel>& d) {
    d.op("Open", &Panel::Open).op("Select", &Panel::Select).op("Speed", &Panel::Speed);
    d.op("Name", &Panel::Name).op("Total", &Panel::Total);
    d.field("caption", &Panel::caption).field("pages", &Panel::pages).field("speed", &Panel::speed);
    d.field("open", &Panel::open).field("count", &Panel::count);
  }
};

struct Widgets : ::testing::Test {
  engine::World world;
  engine::SceneObject& canvas = world.createObject("Canvas");
  // The reference is bound while the fixture is built, so `canvas` must be declared before it, and
  // `world` before both.
  Panel& panel = canvas.add<Panel>();
};

TEST_F(Widgets, ImageFillIsClampedToZeroToOne) {
  auto& image = canvas.createChild("bar").add<engine::ui::Image>();
  struct Case {
    float in, out;
  };
  // NaN needs its own case because comparisons with it are false, so a clamp made of plain
  // less-than and greater-than tests would let it through. Here it has to become 0.
  for (Case c : {Case{-0.5f, 0.f}, Case{0.25f, 0.25f}, Case{1.5f, 1.f}, Case{NAN, 0.f}}) {
    image.setFillAmount(c.in);
    EXPECT_FLOAT_EQ(image.fillAmount(), c.out) << c.in;
  }
}

TEST_F(Widgets, ButtonsCallTheirOperationsOnlyWhenActiveAndInteractable) {
  auto& object = canvas.createChild("button");
  auto& button = object.add<engine::ui::Button>();
  EXPECT_TRUE(button.onClick.add(panel, "Select", 2));
  EXPECT_TRUE(button.onClick.add(panel, "Open"));
  // An unknown name is refused when it is wired, not when the button is clicked: `add` returns
  // false, a line goes to the world's log, and the two earlier listeners stay in place.
  EXPECT_FALSE(button.onClick.add(panel, "Opne"));
  EXPECT_TRUE(button.click());
  button.interactable = false;
  EXPECT_FALSE(button.click());
  button.interactable = true;
  object.setActive(false);
  EXPECT_FALSE(button.click());
  // One successful click runs both listeners in the order they were added. The two refused clicks
  // leave no trace, so the list holds two entries rather than six.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Select 2", "Open"}));
  EXPECT_TRUE(world.log().memory().contains("cannot wire Panel.Opne: no such operation for that argument"));
}

TEST_F(Widgets, SlidersClampAndHandTheirValueToListeners) {
  auto& slider = canvas.createChild("slider").add<engine::ui::Slider>();
  slider.maxValue = 2.f;
  slider.onValueChanged.addWithValue(panel, "Speed");
  slider.setValue(0.75f);
  // Clamped to the maximum of 2, which is the value the listener receives. Setting 5 again clamps
  // to 2 once more, equal to the current value, so the comparison is with the clamped number and
  // not the requested one.
  slider.setValue(5.f);
  slider.setValue(5.f);  // unchanged: no call
  // Changes the value but adds no "Speed 0.1" to the calls.
  slider.setValueWithoutNotify(0.1f);
  EXPECT_FLOAT_EQ(slider.value(), 0.1f);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Speed 0.75", "Speed 2"}));
}

TEST_F(Widgets, TextInputsRespectTheirLimitAndNotify) {
  auto& input = canvas.createChild("name").add<engine::ui::TextInput>();
  input.characterLimit = 5;
  input.onEndEdit.addWithValue(panel, "Name");
  input.setText("Zombiehunter");
  // The listener hears of the text here, already cut to its first five letters, and not when the
  // text is set.
  input.endEdit();
  EXPECT_EQ(input.text(), "Zombi");
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Name Zombi"}));
}

TEST_F(Widgets, TextInputLimitsCountLettersNotBytesAndNeverCutInsideOne) {
  auto& input = canvas.createChild("name").add<engine::ui::TextInput>();
  struct Case {
    const char* typed;
    size_t limit;
    const char* kept;
  };
  const Case cases[] = {
      {"Жанна-Дарк", 5, "Жанна"},       // two bytes a letter: five letters, not two and a half
      {"Жанна", 5, "Жанна"},            // the limit in letters is twice it in bytes
      {"日本の兵士です", 3, "日本の"},  // three bytes a letter
      {"a😀b😀c", 2, "a😀"},               // four
      {"Ash", 0, "Ash"},                // no limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    input.characterLimit = c.limit;
    input.setText(c.typed);
    EXPECT_EQ(input.text(), c.kept);
    // Emptied first, so that the next check cannot pass on text left over from `setText`; the
    // silent setter must apply the limit by itself.
    input.setTextWithoutNotify("");
    input.setTextWithoutNotify(c.typed);
    EXPECT_EQ(input.text(), c.kept);
  }
}

TEST_F(Widgets, RectsFollowTheirParents) {
  auto& root = canvas.add<engine::ui::Rect>();
  root.size = engine::ui::Rect::kCanvas;
  auto& child = canvas.createChild("corner").add<engine::ui::Rect>();
  child.anchor = {1.f, 0.f};
  child.position = {-50.f, 25.f};
  child.size = {100.f, 50.f};
  // The anchor (1, 0) is the parent's top right corner and the position places the centre relative
  // to it. On a canvas 1280 wide the centre is at x 1280 - 50 = 1230 and y 25; taking off half the
  // size gives the top left (1180, 0), followed by the width and height.
  EXPECT_EQ(child.screenRect(), glm::vec4(1180.f, 0.f, 100.f, 50.f));
}

TEST_F(Widgets, FieldsDescribeThemselvesByName) {
  panel.caption = &canvas.createChild("Caption").add<engine::ui::Label>();
  // The second page is deliberately null, to show that an empty reference keeps its place in the
  // list.
  panel.pages = {&canvas.createChild("P0"), nullptr};
  const engine::TypeInfo& info = panel.typeInfo();
  struct Case {
    const char* field;
    std::string value;
  };
  // References are written as the object's path from the root, and a bool as 1. The pages are
  // joined by a space and the null one contributes no text, which is why "Canvas/P0 " ends in a
  // space.
  for (const Case& c : {Case{"caption", "Canvas/Caption"}, Case{"pages", "Canvas/P0 "}, Case{"speed", "0.5"},
                        Case{"open", "1"}, Case{"count", "3"}}) {
    // An assertion rather than an expectation, because the next line dereferences the result.
    ASSERT_NE(info.field(c.field), nullptr) << c.field;
    EXPECT_EQ(info.field(c.field)->format(panel), c.value) << c.field;
  }
  EXPECT_EQ(info.field("pages")->size(panel), 2u);
  EXPECT_EQ(info.field("pages")->object(panel, 1), nullptr);
  EXPECT_EQ(info.op("Total")->invoke(panel, {}), 42);
  EXPECT_EQ(info.field("nothing"), nullptr);
}

TEST(Arguments, ConvertBetweenKinds) {
  using engine::Arg;
  using engine::ArgKind;
  // An argument without a value converts to the zero of the kind asked for.
  EXPECT_EQ(engine::convertArg(Arg{}, ArgKind::Int), Arg{0});
  EXPECT_EQ(engine::convertArg(Arg{3.f}, ArgKind::Int), Arg{3});
  // A float becomes an int only when nothing is lost: 3 passes above, while 3.5 gives no result
  // instead of being rounded.
  EXPECT_EQ(engine::convertArg(Arg{3.5f}, ArgKind::Int), std::nullopt);
  EXPECT_EQ(engine::convertArg(Arg{2}, ArgKind::Float), Arg{2.f});
  EXPECT_EQ(engine::convertArg(Arg{std::string("7")}, ArgKind::Int), Arg{7});
  EXPECT_EQ(engine::convertArg(Arg{0.25f}, ArgKind::Text), Arg{std::string("0.25")});
  // The whole text must be a number; the leading 12 is not accepted on its own.
  EXPECT_EQ(engine::parseArg(ArgKind::Int, "12x"), std::nullopt);
  EXPECT_EQ(engine::parseArg(ArgKind::None, "1"), std::nullopt);
}

TEST(AppServices, OpensOnlyWebAndStoreAddressesAndChecksQualityLevels) {
  engine::Log log;
  engine::AppServices app(log);
  std::vector<std::string> handed;
  app.setUrlOpener([&](const std::string& url) { handed.push_back(url); });
  app.openUrl("market://details?id=com.gravefire.zombieshooter");
  app.openUrl("https://example.org/privacy");
  app.openUrl("file:///etc/passwd; rm -rf ~");
  // Every request is recorded, including the refused one, while the opener receives just the store
  // and web addresses. The two lists therefore differ by the file address.
  EXPECT_EQ(app.openedUrls().size(), 3u);
  EXPECT_EQ(handed, (std::vector<std::string>{"market://details?id=com.gravefire.zombieshooter",
                                              "https://example.org/privacy"}));
  app.setQualityLevel(1);
  app.setQualityLevel(99);
  // The level 99 is ignored rather than clamped, so the earlier 1 remains.
  EXPECT_EQ(app.qualityLevel(), 1);
  app.setReachabilityOverride(engine::Reachability::NotReachable);
  EXPECT_EQ(app.reachability(), engine::Reachability::NotReachable);
}

TEST(Audio, ListenerVolumeIsClampedAndSourcesRecordWhatTheyPlay) {
  engine::World world;
  world.audio().setListenerVolume(3.f);
  EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 1.f);
  auto& source = world.createObject("music").add<engine::AudioSource>();
  source.clip = "theme";
  source.play();
  source.playOneShot("click");
  EXPECT_TRUE(source.isPlaying());
  // The one-shot sound is recorded by name but leaves the play count at 1.
  EXPECT_EQ(source.playCount(), 1u);
  EXPECT_EQ(source.lastOneShot(), "click");
  source.object().setActive(false);
  // Deactivating the object is enough to silence the source; no stop call is made.
  EXPECT_FALSE(source.isPlaying());
}

TEST(Random, TheSameSeedRepeatsTheSameRun) {
  engine::Random a(7), b(7);
  // Both generators must make the same draws in the same order, since each draw advances its
  // generator.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
  // An empty range returns its bound. The upper end is otherwise excluded, so the loop below
  // accepts 0, 1 and 2 but not 3.
  EXPECT_EQ(a.range(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    int v = a.range(0, 3);
    ASSERT_TRUE(v >= 0 && v < 3);
  }
}

}  // namespace

namespace {
TEST(MemoryLog, KeepsTheLatestLinesAndCountsTheDropped) {
  engine::MemorySink sink(3);
  for (int i = 0; i < 5; ++i) sink.write({engine::LogLevel::Info, "line " + std::to_string(i)});
  EXPECT_EQ(sink.total(), 5u);
  EXPECT_EQ(sink.lines().size(), 3u);
  EXPECT_EQ(sink.textsSince(3), (std::vector<std::string>{"line 3", "line 4"}));
  EXPECT_EQ(sink.textsSince(0), (std::vector<std::string>{"line 2", "line 3", "line 4"}));
  EXPECT_FALSE(sink.contains("line 0"));
}
}  // namespace
