/*
 * Checks that a world keeps one shared instance of a component type, and what becomes of later
 * copies. A component claims the place while it is being created; the tests make such components
 * directly or by loading scenes, step the world where removals are due, and look the instance up
 * by type. Each world holds its own instance and its own record.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

// A component that claims the shared place the way the game's shared components do.
class Hub : public engine::Component {
 public:
  static constexpr std::string_view kType = "Hub";
  explicit Hub(bool keep) : keep(keep) {}
  bool keep;
  engine::SharedClaim claim = engine::SharedClaim::Ordinary;
  bool createStepFinished = false;

 protected:
  // The claim tells the component whether it holds the place, but does not cut creation short: a
  // copy told Removed still runs the lines after it and stays until the next step.
  void onCreate() override {
    claim = world().claimShared(*this, keep);
    createStepFinished = true;
  }
};

Hub& addHub(engine::World& world, const std::string& name, bool keep = true) {
  // The record is one int per world, found by its type and starting at 0.
  ++world.sharedRecord<int>();  // counts the hubs made in this world
  return world.createObject(name).add<Hub>(keep);
}

TEST(SharedInstances, TheFirstCopyIsKeptAcrossLoadsAndLaterCopiesRemoveThemselvesOnlyWhenKept) {
  struct Case {
    bool copyKeeps;
    engine::SharedClaim claim;
    bool copyStays;
  };
  for (const Case& c :
       {Case{true, engine::SharedClaim::Removed, false}, Case{false, engine::SharedClaim::Ordinary, true}}) {
    SCOPED_TRACE(c.copyKeeps);
    engine::World world;
    world.scenes().add(0, "menu", [](engine::World& w) { addHub(w, "first"); });
    // Captures c by reference, so this scene has to load within the same round of the loop.
    world.scenes().add(1, "level", [&c](engine::World& w) { addHub(w, "copy", c.copyKeeps); });
    world.loadNow(0);
    Hub* first = world.findShared<Hub>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->claim, engine::SharedClaim::Shared);
    world.loadNow(1);
    Hub* copy = world.find("copy")->get<Hub>();
    EXPECT_EQ(copy->claim, c.claim);
    EXPECT_TRUE(copy->createStepFinished);  // the caller's creation step goes on
    // This step removes a copy that got Removed, so afterwards the copy pointer may dangle and the
    // checks go by name.
    world.step();
    EXPECT_EQ(world.findShared<Hub>(), first);
    EXPECT_EQ(world.find("first"), &first->object());
    EXPECT_EQ(world.find("copy") != nullptr, c.copyStays);
  }
}

TEST(SharedInstances, TheNextCopyToClaimTakesThePlaceOfOneThatIsGone) {
  engine::World world;
  // An unkept hub still takes an empty place, but it leaves with its scene and frees it.
  world.scenes().add(0, "menu", [](engine::World& w) { addHub(w, "unkept", false); });
  world.scenes().add(1, "level", [](engine::World& w) { addHub(w, "kept"); });
  world.loadNow(0);
  EXPECT_EQ(world.findShared<Hub>(), world.find("unkept")->get<Hub>());
  world.loadNow(1);  // the unkept one goes with its scene
  ASSERT_NE(world.find("kept"), nullptr);
  EXPECT_EQ(world.findShared<Hub>(), world.find("kept")->get<Hub>());
  EXPECT_EQ(world.find("kept")->get<Hub>()->claim, engine::SharedClaim::Shared);
}

TEST(SharedInstances, AMissingInstanceIsAnErrorLineAndTheCallerGoesOn) {
  engine::World world;
  EXPECT_EQ(world.shared<Hub>("the button click"), nullptr);
  EXPECT_TRUE(world.log().memory().contains("no shared Hub for the button click"));
  const size_t lines = world.log().memory().total();
  EXPECT_EQ(world.findShared<Hub>(), nullptr);
  EXPECT_EQ(world.log().memory().total(), lines);  // the quiet lookup writes nothing
}

TEST(SharedInstances, TwoWorldsKeepTheirOwnInstancesAndRecords) {
  engine::World a;
  engine::World b;
  Hub& inA = addHub(a, "hub");
  EXPECT_EQ(b.findShared<Hub>(), nullptr);
  Hub& inB = addHub(b, "hub");
  EXPECT_EQ(inB.claim, engine::SharedClaim::Shared);  // a's hub does not make b's a copy
  addHub(b, "second");
  a.step();
  b.step();
  EXPECT_EQ(a.findShared<Hub>(), &inA);
  EXPECT_EQ(b.findShared<Hub>(), &inB);
  EXPECT_EQ(a.sharedRecord<int>(), 1);
  // Two hubs were made in b; the record still counts the one removed in the step.
  EXPECT_EQ(b.sharedRecord<int>(), 2);
  EXPECT_EQ(b.find("second"), nullptr);
  EXPECT_NE(a.find("hub"), nullptr);
}

}  // namespace
