/*
 * Sets the fields of a described component from text through its type information and reads them
 * back as text. The component's describe function decides which fields accept text and within
 * which limits. The tests cover accepted values, refused values with the exact message, and fields
 * that take no text whatever it says. A refused value must leave the field as it was.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

// One field of each kind a text can set, with and without limits, and a reference no text can.
class Tuned : public engine::Component {
 public:
  static constexpr std::string_view kType = "Tuned";
  enum Mode : int { Calm = 0, Angry = 1, Furious = 2 };

  float speed = 1.f;
  int lives = 3;
  int score = 0;
  bool awake = false;
  std::string label = "none";
  glm::vec3 spot{0.f};
  Mode mode = Calm;
  // Has the same type as mode but is described without a range, and that alone makes it refuse
  // text.
  Mode freeMode = Calm;
  engine::Ref<engine::SceneObject> target;
  int hits_ = 0;

  // The names given here are the ones used in lookups and messages, so the member hits_ is known
  // as "hits".
  static void describe(engine::Describe<Tuned>& d) {
    d.field("speed", &Tuned::speed, engine::Range{0.f, 10.f});
    d.field("lives", &Tuned::lives, engine::Range{1, 9});
    d.field("score", &Tuned::score);
    d.field("awake", &Tuned::awake);
    d.field("label", &Tuned::label);
    d.field("spot", &Tuned::spot);
    // The limits are enumerators, yet text gives the number: "2" sets Furious, and messages show
    // the range as 0..2.
    d.field("mode", &Tuned::mode, engine::Range{Calm, Furious});
    d.field("freeMode", &Tuned::freeMode);
    d.field("target", &Tuned::target);
    d.field("hits", &Tuned::hits_, engine::ReadOnly);
  }
};

class DescribeSet : public ::testing::Test {
 protected:
  engine::World world;
  Tuned& tuned = world.createObject("tuned").add<Tuned>();
  const engine::TypeInfo& info = engine::typeInfo<Tuned>();
};

TEST_F(DescribeSet, TakesAValueThatParsesWithinItsRangeAndReadsItBack) {
  struct Case {
    std::string field, text, readBack;
  };
  // Both ends of a range are allowed, as 0 and 10 for speed show. The text read back is in one
  // fixed form: "true" becomes "1" and the double space in spot becomes a single one. An empty
  // label is a value like any other.
  const std::vector<Case> cases{
      {"speed", "2.5", "2.5"}, {"speed", "0", "0"},     {"speed", "10", "10"},
      {"lives", "1", "1"},     {"lives", "9", "9"},     {"score", "-40", "-40"},
      {"awake", "1", "1"},     {"awake", "false", "0"}, {"awake", "true", "1"},
      {"label", "a b", "a b"}, {"label", "", ""},       {"spot", "1 -2  3.5", "1 -2 3.5"},
      {"mode", "2", "2"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_TRUE(info.set(tuned, c.field, c.text, why)) << c.field << " " << c.text << ": " << why;
    EXPECT_EQ(info.field(c.field)->format(tuned), c.readBack) << c.field;
  }
  // The mode case is the last to touch this field, so its value is still in place after the loop.
  EXPECT_EQ(tuned.mode, Tuned::Furious);
}

TEST_F(DescribeSet, RefusesAValueOutOfRangeOrOfTheWrongShapeByTheFieldsNameAndKeepsTheOld) {
  struct Case {
    std::string field, text, problem;
  };
  // A number that does not fit its type gets the same message as text that is no number: 1e39 is
  // beyond a float and 99999999999 beyond a 32-bit int. A number that fits but breaks the limits
  // is told the range instead.
  const std::vector<Case> cases{
      {"speed", "10.5", "\"speed\" is 10.5, it must lie in 0..10"},
      {"speed", "-1", "\"speed\" is -1, it must lie in 0..10"},
      {"speed", "fast", "\"speed\" must be a number, not \"fast\""},
      {"speed", "nan", "\"speed\" must be a number, not \"nan\""},
      {"speed", "1e39", "\"speed\" must be a number, not \"1e39\""},
      {"lives", "0", "\"lives\" is 0, it must lie in 1..9"},
      {"lives", "2.5", "\"lives\" must be a whole number, not \"2.5\""},
      {"score", "99999999999", "\"score\" must be a whole number, not \"99999999999\""},
      {"awake", "yes", "\"awake\" must be 1 or 0, not \"yes\""},
      {"spot", "1 2", "\"spot\" must be 3 numbers, not \"1 2\""},
      {"spot", "1 2 3 4", "\"spot\" must be 3 numbers, not \"1 2 3 4\""},
      {"mode", "3", "\"mode\" is 3, it must lie in 0..2"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, because all cases share one component.
    const std::string before = info.field(c.field)->format(tuned);
    std::string why;
    EXPECT_FALSE(info.set(tuned, c.field, c.text, why)) << c.field << " " << c.text;
    EXPECT_EQ(why, c.problem);
    std::string checkWhy;
    // The check alone, without a component to write to, must refuse the text in the same words as
    // set.
    EXPECT_FALSE(info.field(c.field)->check(c.text, checkWhy));
    EXPECT_EQ(checkWhy, c.problem);
    EXPECT_EQ(info.field(c.field)->format(tuned), before) << c.field;
  }
}

TEST_F(DescribeSet, ReferencesReadOnlyStateUnlimitedEnumsAndUnknownFieldsCannotBeSet) {
  std::string why;
  EXPECT_FALSE(info.set(tuned, "target", "tuned", why));
  EXPECT_EQ(why, "Tuned.target cannot be set from a value");
  EXPECT_FALSE(info.set(tuned, "freeMode", "1", why));
  EXPECT_EQ(why, "Tuned.freeMode cannot be set from a value");
  EXPECT_FALSE(info.set(tuned, "hits", "1", why));
  EXPECT_EQ(why, "Tuned.hits cannot be set from a value");
  // A read-only field can still be formatted, and the refused "1" has not reached it.
  EXPECT_EQ(info.field("hits")->format(tuned), "0");
  EXPECT_FALSE(info.set(tuned, "nothing", "1", why));
  EXPECT_EQ(why, "Tuned has no field nothing");
  EXPECT_EQ(info.field("speed")->range, "0..10");
  // A field without limits has an empty range text.
  EXPECT_EQ(info.field("score")->range, "");
}

}  // namespace
