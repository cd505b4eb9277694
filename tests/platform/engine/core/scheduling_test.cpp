/*
 * Checks in which frame an engine world resumes sequences and runs delayed calls, and what ends
 * them early. Components append a line to an event list when their operations or sequences run,
 * often stamped with the frame number, so a test starts work, steps the world and compares the
 * whole list in order. Frames last a sixtieth of a second, except in the ordering test, which sets
 * its own step.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/recorder.h"

namespace {

// Counts its own operations and runs sequences of each wait kind.
class Ticker : public engine::Component {
 public:
  static constexpr std::string_view kType = "Ticker";
  std::vector<std::string> events;
  bool flag = false;

  void Ping() { events.push_back("ping@" + std::to_string(world().time().frame())); }
  void Pong(int n) { events.push_back("pong " + std::to_string(n)); }
  void Chain() {
    events.push_back("chain");
    callLater("Ping", 0);
  }
  void Cancel() { cancelCalls("Ping"); }
  // The strings given here are what callLater, cancelCalls and invoke look up; a name missing from
  // the list is refused.
  static void describe(engine::Describe<Ticker>& d) {
    d.op("Ping", &Ticker::Ping);
    d.op("Pong", &Ticker::Pong);
    d.op("Chain", &Ticker::Chain);
    d.op("Cancel", &Ticker::Cancel);
  }

  engine::Sequence scaledWait(double s) {
    events.push_back("scaled start");
    co_await engine::seconds(s);
    events.push_back("scaled done@" + std::to_string(world().time().frame()));
  }
  engine::Sequence realWait(double s) {
    events.push_back("real start");
    co_await engine::realSeconds(s);
    events.push_back("real done@" + std::to_string(world().time().frame()));
  }
  // Writes one line per frame for n frames after the start: begun at frame 4 with n = 2 it gives
  // frame@5 and frame@6. The wait comes first, so starting it writes nothing.
  engine::Sequence frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await engine::nextFrame();
      events.push_back("frame@" + std::to_string(world().time().frame()));
    }
  }
  engine::Sequence waitFlag() {
    const std::string label = "flag seen";  // bound to a local: see the coroutine note in sequence.h
    auto seen = [this] { return flag; };
    co_await engine::until(seen);
    events.push_back(label + "@" + std::to_string(world().time().frame()));
  }
  // The label is taken by value because the coroutine outlives the call: its frame keeps a copy,
  // while a reference to the temporary from std::to_string would dangle at the first resume. The
  // loop has no end, so it runs until stopped.
  engine::Sequence everyFrame(std::string label) {
    for (;;) {
      co_await engine::nextFrame();
      events.push_back(label);
    }
  }
  engine::Sequence child() {
    co_await engine::nextFrame();
    events.push_back("child done");
  }
  engine::Sequence parent() {
    events.push_back("parent start");
    co_await child();
    events.push_back("parent done@" + std::to_string(world().time().frame()));
  }
};

struct Fixture : ::testing::Test {
  engine::World world;
  // Members are built in this order: the world must exist before its object, and events refers
  // into the component.
  Ticker& ticker = world.createObject("ticker").add<Ticker>();
  std::vector<std::string>& events = ticker.events;
};

using Scheduling = Fixture;

TEST_F(Scheduling, SequencesRunAtOnceToTheirFirstWaitThenOncePerFrame) {
  ticker.startSequence(ticker.frames(3));
  EXPECT_TRUE(events.empty());
  world.stepFrames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"frame@1", "frame@2", "frame@3"}));
  EXPECT_EQ(world.runningSequenceCount(), 0u);
  // One started after the first ended and was swept away runs the same way.
  events.clear();
  ticker.startSequence(ticker.frames(2));
  EXPECT_EQ(world.runningSequenceCount(), 1u);
  world.stepFrames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"frame@5", "frame@6"}));
  EXPECT_EQ(world.runningSequenceCount(), 0u);
}

TEST_F(Scheduling, ScaledWaitsStopAtScaleZeroWhileRealWaitsGoOn) {
  ticker.startSequence(ticker.scaledWait(0.5));
  ticker.startSequence(ticker.realWait(0.5));
  world.time().setScale(0.f);
  // Two seconds are 120 frames. The real wait ends at frame 30 (0.5 times 60), while scaled time
  // has not moved since both began.
  world.runFor(2.0);
  EXPECT_EQ(events, (std::vector<std::string>{"scaled start", "real start", "real done@30"}));
  world.time().setScale(1.f);
  // The full half second of scaled time is still owed: 120 + 30 = frame 150.
  world.runFor(0.5);
  EXPECT_EQ(events.back(), "scaled done@150");
}

TEST_F(Scheduling, ThirtyFramesOfASixtiethMakeHalfASecondExactly) {
  ticker.startSequence(ticker.scaledWait(0.5));
  // The wait must end on frame 30, not 31. A sixtieth cut to whole nanoseconds and summed would
  // fall short: 30 times 16,666,666 is 499,999,980, 20 under the half second.
  world.stepFrames(29);
  EXPECT_EQ(events.size(), 1u);
  world.step();
  EXPECT_EQ(events.back(), "scaled done@30");
}

TEST_F(Scheduling, UntilChecksFromTheNextFrameAndAwaitedChildrenResumeTheParent) {
  ticker.flag = true;
  ticker.startSequence(ticker.waitFlag());
  ticker.startSequence(ticker.parent());
  EXPECT_EQ(events, (std::vector<std::string>{"parent start"}));
  // The flag was already up, yet the start wrote nothing for it. Within the frame the sequences go
  // in the order they were started, and the parent resumes in the frame its child ends.
  world.step();
  EXPECT_EQ(events, (std::vector<std::string>{"parent start", "flag seen@1", "child done", "parent done@1"}));
}

TEST_F(Scheduling, DeactivationStopsSequencesButNotDelayedCalls) {
  ticker.startSequence(ticker.frames(10));
  ticker.callLater("Ping", 0.1);
  world.step();
  ticker.object().setActive(false);
  // The call is due at 0.1 s, frame 6, while the object is inactive, and still runs. Activating
  // again does not bring back the nine frames the stopped sequence had left.
  world.runFor(0.2);
  ticker.object().setActive(true);
  world.runFor(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"frame@1", "ping@6"}));
  EXPECT_EQ(world.runningSequenceCount(), 0u);
}

// Waits and delays past the clock's range are due at its end, after time has already run: never.
TEST_F(Scheduling, WaitsAndDelaysPastTheClocksRangeNeverComeDue) {
  // Puts the clock above zero: a delay merely clamped to INT64_MAX would still fit when added to
  // 0, but added to one second it would overflow. 1e12 s is 1e21 ns, and int64 holds about 9.2e18.
  world.runFor(1.0);
  ticker.startSequence(ticker.scaledWait(1e12));
  ticker.startSequence(ticker.realWait(1e300));
  ticker.callLater("Ping", 1e18);
  world.runFor(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"scaled start", "real start"}));
  EXPECT_EQ(world.runningSequenceCount(), 2u);
}

TEST(TimeSpans, AMomentAfterAnotherSaturatesAtTheClocksEnds) {
  constexpr int64_t kEnd = INT64_MAX;
  // Moments are int64 nanoseconds, spans are seconds as double. A negative span counts as none: 10
  // stays 10 after -3 s.
  struct Case {
    int64_t at;
    double seconds;
    int64_t expected;
  } cases[] = {
      {0, 1.5, 1'500'000'000}, {10, -3.0, 10}, {kEnd - 5, 1.0, kEnd},
      {1'000, 1e300, kEnd},    {5, 0.0, 5},    {-100, 1e-9, -99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::Time::after(c.at, c.seconds), c.expected) << c.at << " + " << c.seconds;
  EXPECT_EQ(engine::Time::plus(INT64_MIN + 1, -10), INT64_MIN);
}

TEST_F(Scheduling, SequencesCannotStartOnAnInactiveObject) {
  ticker.object().setActive(false);
  // An id of 0 means that no sequence was started; the reason is the log's newest line.
  EXPECT_EQ(ticker.startSequence(ticker.frames(1)), 0u);
  EXPECT_TRUE(world.log().memory().lines().back().text.find("inactive") != std::string::npos);
}

TEST_F(Scheduling, DelayedCallsRunByNameInDueOrderAndCancelByName) {
  ticker.callLater("Pong", 0.2, 2);
  ticker.callLater("Pong", 0.1, 1);
  ticker.callLater("Ping", 0.15);
  ticker.callLater("Ping", 0.3);
  // By 0.16 s the Ping due at 0.15 s has run, at frame 9, so the cancel finds just the one due at
  // 0.3 s.
  world.runFor(0.16);
  ticker.cancelCalls("Ping");
  EXPECT_FALSE(ticker.hasPendingCall("Ping"));
  EXPECT_TRUE(ticker.hasPendingCall("Pong"));
  world.runFor(1.0);
  EXPECT_EQ(events, (std::vector<std::string>{"pong 1", "ping@9", "pong 2"}));
}

TEST_F(Scheduling, CallsMadeInsideACallWaitForTheNextFrame) {
  // Calls added during a pass are left out of it, which also keeps a call that asks for itself
  // again with delay 0 from looping within one frame.
  ticker.callLater("Chain", 0);
  world.step();
  EXPECT_EQ(events, (std::vector<std::string>{"chain"}));
  world.step();
  EXPECT_EQ(events, (std::vector<std::string>{"chain", "ping@2"}));
}

TEST_F(Scheduling, ACallCancelledByAnEarlierCallOfTheSamePassDoesNotRun) {
  // Both fall due at frame 6 and the one asked for first goes first, so Cancel must reach a call
  // that the running pass would otherwise take next.
  ticker.callLater("Cancel", 0.1);
  ticker.callLater("Ping", 0.1);
  world.runFor(0.5);
  EXPECT_TRUE(events.empty());
}

TEST_F(Scheduling, CancelAllAndScaleZeroHoldDelayedCalls) {
  ticker.callLater("Ping", 0.1);
  world.time().setScale(0.f);
  world.runFor(1.0);
  EXPECT_TRUE(events.empty());
  ticker.cancelAllCalls();
  world.time().setScale(1.f);
  world.runFor(1.0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(world.pendingCallCount(), 0u);
}

TEST_F(Scheduling, UnknownOperationsAreRefusedWithAnErrorLine) {
  // A wrong name is refused when the call is asked for, not when it would come due, so nothing is
  // left pending.
  EXPECT_FALSE(ticker.callLater("Pnig", 1.0));
  EXPECT_FALSE(ticker.invoke("Pnig"));
  EXPECT_FALSE(ticker.invoke("Pong", engine::Arg{std::string("seven")}));
  EXPECT_TRUE(world.log().memory().contains("Ticker has no operation Pnig to call later"));
  EXPECT_TRUE(world.log().memory().contains("Ticker has no operation Pnig"));
  EXPECT_TRUE(world.log().memory().contains("Ticker.Pong cannot take the argument 'seven'"));
  EXPECT_EQ(world.pendingCallCount(), 0u);
}

TEST_F(Scheduling, DestroyingTheOwnerDropsItsCallsAndSequences) {
  ticker.callLater("Ping", 0.1);
  ticker.startSequence(ticker.frames(100));
  // After the run below, the fixture's ticker and events refer to a destroyed component, so the
  // checks ask the world alone.
  world.destroy(ticker.object());
  world.runFor(0.5);
  EXPECT_EQ(world.runningSequenceCount(), 0u);
  EXPECT_EQ(world.find("ticker"), nullptr);
}

// One owner's sequences stopped by id from each place in the order they started, a new one started after
// them, then all stopped at once: each stop ends just its own, and stopping all ends every one still running.
TEST(SchedulingOwner, SequencesStopByIdFromAnyPlaceAndThenAllAtOnce) {
  // Each round stops another start position. With 1 stopped, the expected lines are 0, 2, 3, new:
  // the new sequence runs last and does not take the freed turn.
  for (size_t stopped = 0; stopped < 4; ++stopped) {
    SCOPED_TRACE(stopped);
    engine::World world;
    auto& ticker = world.createObject("ticker").add<Ticker>();
    std::vector<engine::SequenceId> ids;
    std::vector<std::string> running;
    for (int i = 0; i < 4; ++i) {
      ids.push_back(ticker.startSequence(ticker.everyFrame(std::to_string(i))));
      if (static_cast<size_t>(i) != stopped) running.push_back(std::to_string(i));
    }
    ticker.stopSequence(ids[stopped]);
    ticker.startSequence(ticker.everyFrame("new"));
    running.push_back("new");
    world.step();
    EXPECT_EQ(ticker.events, running);

    // Two places on, modulo 4, is never the id already stopped (3 gives 1). Five were started and
    // two stopped, leaving 3.
    ticker.stopSequence(ids[(stopped + 2) % 4]);
    EXPECT_EQ(world.runningSequenceCount(), 3u);
    ticker.stopAllSequences();
    EXPECT_EQ(world.runningSequenceCount(), 0u);
    ticker.events.clear();
    world.step();
    EXPECT_TRUE(ticker.events.empty());
  }
}

// A horde's sequences: those of the destroyed, the stopped and the hidden end, every other one goes on, and
// the owners keep their own when many around them end at once.
TEST(SchedulingHorde, EndingManyOwnersSequencesLeavesTheOthersRunning) {
  engine::World world;
  std::vector<Ticker*> horde;
  std::vector<engine::SequenceId> firsts;
  for (int i = 0; i < 300; ++i) {
    auto& t = world.createObject("z" + std::to_string(i)).add<Ticker>();
    firsts.push_back(t.startSequence(t.frames(1000)));
    t.startSequence(t.frames(1000));
    horde.push_back(&t);
  }
  world.step();
  // Oldest first, as a cleared wave goes; then one sequence stopped by its id and one zombie hidden.
  for (int i = 0; i < 300; i += 2) world.destroy(horde[static_cast<size_t>(i)]->object());
  // After this step the even entries of horde point to destroyed components; the loops below read
  // odd ones.
  world.step();
  horde[1]->stopSequence(firsts[1]);
  horde[3]->object().setActive(false);
  // The 150 owners left have two each, 300; one was stopped by id and two ended with the hidden
  // owner, which leaves 297.
  EXPECT_EQ(world.runningSequenceCount(), 2u * 150 - 1 - 2);
  std::vector<size_t> before;
  for (int i = 1; i < 300; i += 2) before.push_back(horde[static_cast<size_t>(i)]->events.size());
  world.step();
  for (int i = 1, k = 0; i < 300; i += 2, ++k) {
    SCOPED_TRACE(i);
    const size_t steps = horde[static_cast<size_t>(i)]->events.size() - before[static_cast<size_t>(k)];
    EXPECT_EQ(steps, i == 1 ? 1u : i == 3 ? 0u : 2u);
  }
  horde[5]->object().setActive(false);
  EXPECT_EQ(world.runningSequenceCount(), 2u * 150 - 1 - 2 - 2);
}

// Writes down, by frame, its per-frame step, the end of a scaled wait and a delayed call.
class Phases : public engine::Component {
 public:
  static constexpr std::string_view kType = "Phases";
  // The journal is held by reference and shared by several components, so one list shows the order
  // across objects; it has to outlive them.
  Phases(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
  void Note() { write("call"); }
  engine::Sequence waitThenNote(double s) {
    co_await engine::seconds(s);
    write("sequence");
  }
  static void describe(engine::Describe<Phases>& d) { d.op("Note", &Phases::Note); }

 protected:
  void onFrame() override { write("frame"); }

 private:
  void write(std::string_view what) {
    journal_.push_back(id_ + " " + std::string(what) + "@" + std::to_string(world().time().frame()));
  }
  std::vector<std::string>& journal_;
  std::string id_;
};

TEST(SchedulingOrder, AFrameRunsStepsThenSequencesThenDelayedCallsThenTimedRemovals) {
  std::vector<std::string> journal;
  engine::WorldConfig config;
  config.fixedStepNs = 25'000'000;  // 0.1 s is exactly 4 frames
  engine::World world(config);
  // The call is asked for before the sequence starts and the removal falls on the same moment: the
  // sequence still goes first, and the removal comes after both.
  auto& exact = world.createObject("exact").add<Phases>(journal, "a");
  exact.callLater("Note", 0.1);
  exact.startSequence(exact.waitThenNote(0.1));
  world.destroy(exact.object(), 0.1);
  // A nanosecond past a frame waits for the next one.
  auto& later = world.createObject("later").add<Phases>(journal, "b");
  later.callLater("Note", 0.100'000'001);
  later.startSequence(later.waitThenNote(0.100'000'001));
  world.stepFrames(3);
  journal.clear();
  // Frame 4 stands at 100,000,000 ns, which is due for a; b is due at 100,000,001 and goes on to
  // frame 5. Both objects' steps come before the first sequence.
  world.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a frame@4", "b frame@4", "a sequence@4", "a call@4"}));
  EXPECT_EQ(world.find("exact"), nullptr);
  journal.clear();
  world.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"b frame@5", "b sequence@5", "b call@5"}));
}

}  // namespace
