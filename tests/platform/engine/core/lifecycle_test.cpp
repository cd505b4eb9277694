#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/recorder.h"

using testing_support::Recorder;

namespace {

class Quiet : public engine::Component {
 public:
  static constexpr std::string_view kType = "Quiet";
};

TEST(Lifecycle, StepsRunInOrderAndFirstFrameComesBeforeEveryFrame) {
  std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
  engine::World world;
  world.scenes().add(0, "start", [&](engine::World& w) {
    auto& a = w.createObject("a");
    a.add<Recorder>(j, "a");
    auto& b = w.createObject("b");
    b.add<Recorder>(j, "b");
  });
  world.loadNow(0);
  EXPECT_EQ(j, (std::vector<std::string>{"a:create", "a:activate", "b:create", "b:activate"}));
  j.clear();
  world.step();
  EXPECT_EQ(j, (std::vector<std::string>{"a:first", "b:first", "a:frame", "b:frame"}));
  j.clear();
  world.step();
  EXPECT_EQ(j, (std::vector<std::string>{"a:frame", "b:frame"}));
  j.clear();
  world.find("a")->setActive(false);
  world.step();
  world.find("a")->setActive(true);
  world.destroy(*world.find("b"));
  EXPECT_EQ(j, (std::vector<std::string>{"a:deactivate", "b:frame", "a:activate"}));
  j.clear();
  world.step();
  // b is marked: it gets no more frames and is destroyed at the end of the frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a:frame", "b:deactivate", "b:destroy"}));
  EXPECT_EQ(world.find("b"), nullptr);
}

TEST(Lifecycle, InactiveObjectsWaitForTheirFirstActivation) {
  std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
  engine::World world;
  world.scenes().add(0, "start", [&](engine::World& w) {
    auto& panel = w.createObject("panel");
    panel.setActive(false);
    w.createObject("child", &panel).add<Recorder>(j, "c");
  });
  world.loadNow(0);
  world.step();
  EXPECT_TRUE(j.empty());
  world.find("panel")->setActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c:create", "c:activate"}));
  world.step();
  EXPECT_EQ(j.back(), "c:frame");
  EXPECT_EQ(j[2], "c:first");
}

TEST(Lifecycle, ObjectsCreatedDuringAFrameStartOnTheNextFrame) {
  std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
  engine::World world;
  world.step();
  auto& late = world.createObject("late");
  late.add<Recorder>(j, "l");
  EXPECT_EQ(j, (std::vector<std::string>{"l:create", "l:activate"}));
  world.step();
  EXPECT_EQ(j, (std::vector<std::string>{"l:create", "l:activate", "l:first", "l:frame"}));
}

TEST(Lifecycle, RefsReadEmptyOnceTheTargetIsDestroyed) {
  engine::World world;
  auto& o = world.createObject("o");
  auto& q = o.add<Quiet>();
  engine::Ref<engine::SceneObject> objectRef(&o);
  engine::Ref<Quiet> componentRef(&q);
  world.destroy(o);
  EXPECT_TRUE(objectRef);
  world.step();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.get(), nullptr);
}

TEST(Lifecycle, FindByTypeSkipsInactiveObjectsAndFindByTag) {
  engine::World world;
  auto& a = world.createObject("a");
  a.add<Quiet>();
  auto& b = world.createObject("b");
  b.add<Quiet>();
  b.setTag("Player");
  a.setActive(false);
  EXPECT_EQ(world.findObjectsOfType<Quiet>().size(), 1u);
  EXPECT_EQ(&world.findObjectOfType<Quiet>()->object(), &b);
  EXPECT_EQ(world.instancesOf(engine::typeInfo<Quiet>()).size(), 2u);
  EXPECT_EQ(world.findWithTag("Player"), &b);
  EXPECT_EQ(world.findWithTag("player"), nullptr);
}

// An interface carried by two component classes, each instance with a number of its own.
class Numbered {
 public:
  virtual ~Numbered() = default;
  virtual int number() const = 0;
};

template <char Name>
class NumberedPart : public engine::Component, public Numbered {
 public:
  static constexpr char kName[] = {'N', 'u', 'm', 'b', 'e', 'r', 'e', 'd', Name, '\0'};
  static constexpr std::string_view kType = kName;
  explicit NumberedPart(int n) : n_(n) {}
  int number() const override { return n_; }

 private:
  int n_;
};

class Other {
 public:
  virtual ~Other() = default;
};

// The interface behind another base: the component at the same place as in NumberedPart, the interface
// further on.
class NumberedLater : public engine::Component, public Other, public Numbered {
 public:
  static constexpr std::string_view kType = "NumberedLater";
  explicit NumberedLater(int n) : n_(n) {}
  int number() const override { return n_; }

 private:
  int n_;
};

TEST(Lifecycle, FindFirstOfBaseTakesTheEarliestLiveComponentItAccepts) {
  engine::World world;
  // Created in this order, the classes taking turns; 4 is inactive and 5 is being destroyed.
  std::vector<engine::Component*> parts;
  for (int n = 1; n <= 5; ++n) {
    auto& o = world.createObject("n" + std::to_string(n));
    parts.push_back(n % 2 ? static_cast<engine::Component*>(&o.add<NumberedPart<'A'>>(n))
                          : &o.add<NumberedPart<'B'>>(n));
  }
  parts[3]->object().setActive(false);
  world.destroy(parts[4]->object());

  std::vector<int> live;
  for (const Numbered* n : world.findObjectsOfBase<Numbered>()) live.push_back(n->number());
  EXPECT_EQ(live, (std::vector<int>{1, 2, 3}));

  const struct {
    int from;  // the first number accepted
    engine::Component* found;
  } cases[] = {{1, parts[0]}, {2, parts[1]}, {3, parts[2]}, {4, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(world.findFirstOfBase<Numbered>([&](const Numbered& n) { return n.number() >= c.from; }),
              c.found);
  }

  // The earliest found, then destroyed, and another made in its place, of the other kind: each search
  // sees the new one's number, whatever was cast before at the same address.
  for (int n = 6; n <= 11; ++n) {
    SCOPED_TRACE(n);
    int seen = 0;
    engine::Component* found = world.findFirstOfBase<Numbered>([&](const Numbered& x) {
      seen = x.number();
      return true;
    });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(seen, n == 6 ? 1 : n - 1);
    world.destroyImmediate(found->object());
    auto& o = world.createObject("n" + std::to_string(n));
    if (n % 2) {
      o.add<NumberedPart<'A'>>(n);
    } else {
      o.add<NumberedLater>(n);
    }
    for (int k = 1; k <= 3; ++k) {
      if (engine::SceneObject* old = world.find("n" + std::to_string(k))) world.destroyImmediate(*old);
    }
  }
}

// The tag index follows each change an object's tag and life go through.
TEST(Lifecycle, FindByTagFollowsCreationRetaggingActivityAndDestruction) {
  engine::World world;
  auto tagged = [&](std::string_view tag) {
    std::vector<std::string> names;
    for (auto* o : world.findAllWithTag(tag)) names.push_back(o->name());
    return names;
  };
  using Names = std::vector<std::string>;
  auto& a = world.createObject("a");
  auto& b = world.createObject("b");
  auto& child = b.createChild("child");
  child.setTag("Enemy");
  a.setTag("Enemy");
  EXPECT_EQ(tagged("Enemy"), (Names{"child", "a"}));  // in the order they took the tag
  EXPECT_EQ(tagged("Untagged"), (Names{"b"}));

  a.setTag("Player");
  EXPECT_EQ(tagged("Enemy"), (Names{"child"}));
  EXPECT_EQ(world.findWithTag("Player"), &a);

  b.setActive(false);  // hides its child too
  EXPECT_EQ(world.findWithTag("Enemy"), nullptr);
  b.setActive(true);
  EXPECT_EQ(world.findWithTag("Enemy"), &child);

  world.destroy(b);  // marked: no longer found, though still there until the frame ends
  EXPECT_EQ(world.findWithTag("Enemy"), nullptr);
  world.step();
  EXPECT_TRUE(tagged("Enemy").empty());

  // Objects of a template are found once it comes to life; many leaving keep the rest in order.
  const engine::Template zombie{"Zombie", [](engine::SceneObject& o) { o.setTag("Enemy"); }};
  std::vector<engine::Ref<engine::SceneObject>> zombies;
  for (int i = 0; i < 300; ++i) zombies.emplace_back(world.instantiate(zombie, {}));
  zombies[299]->setName("last");
  for (int i = 0; i < 299; ++i) world.destroyImmediate(*zombies[static_cast<size_t>(i)]);
  EXPECT_EQ(tagged("Enemy"), (Names{"last"}));
  EXPECT_EQ(world.findWithTag("Player"), &a);
}

// Looks at the roots of the scene from its destruction step.
class RootCounter : public engine::Component {
 public:
  static constexpr std::string_view kType = "RootCounter";
  std::vector<std::string>* seen = nullptr;

 protected:
  void onDestroy() override {
    std::string names;
    for (const auto& root : world().roots()) names += root->name();
    seen->push_back(names);
  }
};

// A wave cleared in one frame, oldest first, with the rest of the scene around it: each destruction step
// sees the roots still there, in their order, and so does the scene after.
TEST(Lifecycle, AClearedWaveLeavesTheOtherRootsInTheirOrder) {
  std::vector<std::string> seen;
  engine::World world;
  for (const char* name : {"a", "1", "b", "2", "3", "c"}) {
    auto& o = world.createObject(name);
    if (std::isdigit(static_cast<unsigned char>(name[0]))) o.add<RootCounter>().seen = &seen;
  }
  world.step();
  for (const char* name : {"1", "2", "3"}) world.destroy(*world.find(name));
  world.step();
  EXPECT_EQ(seen, (std::vector<std::string>{"a1b23c", "ab23c", "ab3c"}));
  std::string names;
  for (const auto& root : world.roots()) names += root->name();
  EXPECT_EQ(names, "abc");
  EXPECT_EQ(world.find("c")->name(), "c");
}

TEST(Lifecycle, TemplatesInstantiateAtAPlaceAndComeToLife) {
  std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
  engine::World world;
  engine::Template zombie{"Zombie", [&](engine::SceneObject& root) {
                            root.add<Recorder>(j, "z");
                            root.createChild("head").setTag("head");
                          }};
  auto& z = world.instantiate(zombie, {1, 2, 3});
  EXPECT_EQ(z.name(), "Zombie");
  EXPECT_EQ(z.transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(z.find("head")->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(j, (std::vector<std::string>{"z:create", "z:activate"}));
  world.destroy(z, 2.0);
  world.runFor(1.9);
  EXPECT_NE(world.find("Zombie"), nullptr);
  world.runFor(0.2);
  EXPECT_EQ(world.find("Zombie"), nullptr);
}

}  // namespace

namespace {

TEST(Reparenting, AnObjectLeavesItsParentWithItsPartsAndKeepsItsPlaceInTheWorld) {
  std::vector<std::string> j;
  engine::World world;
  auto& body = world.createObject("body");
  body.transform().setPosition({10, 0, 5});
  body.transform().setLocalScale({2, 2, 2});
  auto& smoke = body.createChild("smoke");
  smoke.transform().setLocalPosition({1, 0, 0});
  smoke.add<Recorder>(j, "s");
  smoke.createChild("puff");
  world.destroy(body);
  ASSERT_TRUE(smoke.setParent(nullptr));
  EXPECT_EQ(smoke.parent(), nullptr);
  EXPECT_EQ(smoke.transform().position(), glm::vec3(12, 0, 5));
  EXPECT_EQ(smoke.transform().localScale(), glm::vec3(2, 2, 2));
  world.step();
  EXPECT_EQ(world.find("body"), nullptr);
  ASSERT_EQ(world.find("smoke/puff"), smoke.find("puff"));
  EXPECT_EQ(j.back(), "s:frame");  // saved from its parent's destruction, it goes on living
}

TEST(Reparenting, ActivityFollowsTheNewParentAndLoopsAreRefused) {
  std::vector<std::string> j;
  engine::World world;
  auto& hidden = world.createObject("hidden");
  hidden.setActive(false);
  auto& item = world.createObject("item");
  item.add<Recorder>(j, "i");
  auto& inner = item.createChild("inner");
  ASSERT_TRUE(item.setParent(&hidden));
  EXPECT_FALSE(item.activeInHierarchy());
  EXPECT_EQ(j.back(), "i:deactivate");
  EXPECT_FALSE(item.setParent(&inner));
  EXPECT_TRUE(world.log().memory().contains(
      "cannot put hidden/item under hidden/item/inner: it is that object or one of its children"));
  EXPECT_EQ(world.find("hidden/item"), &item);
}

}  // namespace

namespace {

// Runs a piece of game code once, in its first per-frame step after being handed it.
class Actor : public engine::Component {
 public:
  static constexpr std::string_view kType = "Actor";
  std::function<void()> once;

 protected:
  void onFrame() override {
    if (!once) return;
    auto run = std::move(once);
    once = nullptr;
    run();
  }
};

// The per-frame pass while the scene changes under it. The actor steps first; "saved" is the child of
// "doomed" and steps before "late". A component whose object is marked for destruction is skipped, and
// steps again in the same pass when its object is saved before its turn.
TEST(FramePass, ChangesDuringThePassFollowTheOrderRules) {
  struct Scene {
    engine::World& world;
    std::vector<std::string>& journal;
    engine::SceneObject& doomed;
    engine::SceneObject& saved;
    engine::SceneObject& late;
    Recorder& savedSteps;
    Recorder& lateSteps;
  };
  using Step = std::function<void(Scene&)>;
  using Journal = std::vector<std::string>;
  struct Case {
    const char* what;
    Step before;  // between frames
    Step during;  // in the actor's step
    Journal frame;
    Journal next;
  };
  const Step enabledAgainWhileMarked = [](Scene& s) {
    s.world.destroy(s.doomed);
    s.savedSteps.setEnabled(false);
    s.savedSteps.setEnabled(true);
  };
  const Case cases[] = {
      {"marked during the pass",
       nullptr,
       [](Scene& s) { s.world.destroy(s.late); },
       {"s:frame", "l:deactivate", "l:destroy"},
       {"s:frame"}},
      {"marked before the frame",
       [](Scene& s) { s.world.destroy(s.doomed); },
       nullptr,
       {"l:frame", "s:deactivate", "s:destroy"},
       {"l:frame"}},
      {"marked and saved during the pass",
       nullptr,
       [](Scene& s) {
         s.world.destroy(s.doomed);
         s.saved.setParent(nullptr);
       },
       {"s:frame", "l:frame"},
       {"s:frame", "l:frame"}},
      {"marked before the frame, saved during the pass",
       [](Scene& s) { s.world.destroy(s.doomed); },
       [](Scene& s) { s.saved.setParent(nullptr); },
       {"s:frame", "l:frame"},
       {"s:frame", "l:frame"}},
      {"enabled again while marked",
       enabledAgainWhileMarked,
       nullptr,
       {"l:frame", "s:deactivate", "s:destroy"},
       {"l:frame"}},
      {"enabled again while marked, saved during the pass",
       enabledAgainWhileMarked,
       [](Scene& s) { s.saved.setParent(nullptr); },
       {"s:frame", "l:frame"},
       {"s:frame", "l:frame"}},
      {"destroyed at once during the pass",
       nullptr,
       [](Scene& s) { s.world.destroyImmediate(s.late); },
       {"l:deactivate", "l:destroy", "s:frame"},
       {"s:frame"}},
      {"disabled during the pass",
       nullptr,
       [](Scene& s) { s.lateSteps.setEnabled(false); },
       {"l:deactivate", "s:frame"},
       {"s:frame"}},
      {"created during the pass",
       nullptr,
       [](Scene& s) { s.world.createObject("new").add<Recorder>(s.journal, "n"); },
       {"n:create", "n:activate", "s:frame", "l:frame"},
       {"n:first", "s:frame", "l:frame", "n:frame"}},
      // Coming back between frames: the older one goes back before the newer, and the newest comes back
      // over the gap it left at the end.
      {"an older one enabled again before the frame",
       [](Scene& s) {
         s.savedSteps.setEnabled(false);
         s.savedSteps.setEnabled(true);
       },
       nullptr,
       {"s:frame", "l:frame"},
       {"s:frame", "l:frame"}},
      {"the newest enabled again before the frame",
       [](Scene& s) {
         s.lateSteps.setEnabled(false);
         s.lateSteps.setEnabled(true);
       },
       nullptr,
       {"s:frame", "l:frame"},
       {"s:frame", "l:frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    engine::World world;
    auto& actor = world.createObject("actor").add<Actor>();
    auto& doomed = world.createObject("doomed");
    auto& saved = doomed.createChild("saved");
    auto& savedSteps = saved.add<Recorder>(journal, "s");
    auto& late = world.createObject("late");
    auto& lateSteps = late.add<Recorder>(journal, "l");
    Scene scene{world, journal, doomed, saved, late, savedSteps, lateSteps};
    world.step();
    if (c.before) c.before(scene);
    journal.clear();
    if (c.during) actor.once = [&] { c.during(scene); };
    world.step();
    EXPECT_EQ(journal, c.frame);
    journal.clear();
    world.step();
    EXPECT_EQ(journal, c.next);
  }
}

// The first-frame pass while the scene changes under it: the starter's first-frame step comes first and
// changes the scene; "b" and "c" wait for their first frame behind it.
class Starter : public engine::Component {
 public:
  static constexpr std::string_view kType = "Starter";
  std::function<void()> first;

 protected:
  void onFirstFrame() override { first(); }
};

TEST(FirstFramePass, ChangesDuringThePassFollowTheOrderRules) {
  struct Scene {
    engine::World& world;
    std::vector<std::string>& journal;
    engine::SceneObject& b;
  };
  using Journal = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void(Scene&)> during;
    Journal frame;
    Journal next;
  };
  const Case cases[] = {
      {"destroyed at once before its turn",
       [](Scene& s) { s.world.destroyImmediate(s.b); },
       {"b:deactivate", "b:destroy", "c:first", "c:frame"},
       {"c:frame"}},
      {"marked before its turn",
       [](Scene& s) { s.world.destroy(s.b); },
       {"c:first", "c:frame", "b:deactivate", "b:destroy"},
       {"c:frame"}},
      {"created during the pass",
       [](Scene& s) { s.world.createObject("n").add<Recorder>(s.journal, "n"); },
       {"n:create", "n:activate", "b:first", "c:first", "b:frame", "c:frame"},
       {"n:first", "b:frame", "c:frame", "n:frame"}},
      {"made and destroyed during the pass",
       [](Scene& s) {
         auto& n = s.world.createObject("n");
         n.add<Recorder>(s.journal, "n");
         s.world.destroyImmediate(n);
       },
       {"n:create", "n:activate", "n:deactivate", "n:destroy", "b:first", "c:first", "b:frame", "c:frame"},
       {"b:frame", "c:frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal journal;  // outlives the world, whose teardown still writes to it
    engine::World world;
    auto& starter = world.createObject("starter").add<Starter>();
    auto& b = world.createObject("b");
    b.add<Recorder>(journal, "b");
    world.createObject("c").add<Recorder>(journal, "c");
    Scene scene{world, journal, b};
    starter.first = [&] { c.during(scene); };
    journal.clear();
    world.step();
    EXPECT_EQ(journal, c.frame);
    journal.clear();
    world.step();
    EXPECT_EQ(journal, c.next);
  }
}

}  // namespace
