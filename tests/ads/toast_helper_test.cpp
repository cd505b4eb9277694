/*
 * Follows a toast from ToastHelper::ShowToast to the log or, on Android, through the Java bridge.
 * There the work has two stages: the calling thread gathers what the toast needs and posts a
 * runnable, and the interface thread makes and shows the toast. The fake bridge records each call
 * with its thread and counts live handles, so the tests can check order, thread and release.
 * Results of the second stage are read after drain.
 */
#include <gtest/gtest.h>

#include "ads/fake_java_bridge.h"
#include "ads/toast_helper.h"
#include "platform/android/java_bridge_host.h"
#include "platform/engine.h"

using testing_support::FakeJavaBridge;

namespace {

// The world has to be declared before the bridge, because members are built in declaration order
// and the bridge is given the world's log.
struct AndroidWorld {
  engine::World world;
  std::shared_ptr<FakeJavaBridge> bridge = std::make_shared<FakeJavaBridge>(world.log());
  AndroidWorld() {
    world.app().setPlatform(engine::Platform::Android);
    world.service<android::JavaBridgeHost>().setBridge(bridge);
  }
};

// Keeps the order within one thread and drops the other thread's calls, so a test need not care
// how the two interleave.
std::vector<std::string> texts(const std::vector<FakeJavaBridge::Call>& calls, bool onInterfaceThread) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    if (c.onInterfaceThread == onInterfaceThread) out.push_back(c.text);
  }
  return out;
}

TEST(ToastHelper, OffAndroidTheTextGoesToTheLogAndNoJavaIsCalled) {
  engine::World world;
  // A bridge is installed even here, so the empty call list shows that the platform check, not a
  // missing bridge, kept Java out.
  auto bridge = std::make_shared<FakeJavaBridge>(world.log());
  world.service<android::JavaBridgeHost>().setBridge(bridge);
  ToastHelper::ShowToast(world, "<color=red> Kindly assign Pelion_App_Id </color>", true);
  ASSERT_EQ(world.log().memory().lines().size(), 1u);
  EXPECT_EQ(world.log().memory().lines()[0].level, engine::LogLevel::Info);
  EXPECT_EQ(world.log().memory().lines()[0].text, "<color=red> Kindly assign Pelion_App_Id </color>");
  EXPECT_TRUE(bridge->calls().empty());
}

TEST(ToastHelper, OnAndroidTheToastIsMadeAndShownOnTheInterfaceThreadWithTheChosenLength) {
  struct Case {
    bool isLong;
    const char* field;
    int duration;
  };
  for (const Case& c : {Case{false, "LENGTH_SHORT", FakeJavaBridge::kLengthShort},
                        Case{true, "LENGTH_LONG", FakeJavaBridge::kLengthLong}}) {
    SCOPED_TRACE(c.field);
    AndroidWorld a;
    const std::string text = "<color=red>Pelion not Inited due is Init Type None </color>";
    ToastHelper::ShowToast(a.world, text, c.isLong);
    a.bridge->drain();
    // The calling thread's list ends with the hand-over to runOnUiThread. Reading the length
    // constant, makeText and show belong to the second list.
    EXPECT_EQ(texts(a.bridge->calls(), false),
              (std::vector<std::string>{
                  "findClass " + std::string(android::kPlayerClass),
                  "getStaticObjectField " + std::string(android::kPlayerClass) + " currentActivity",
                  "findClass android.widget.Toast", "newObject java.lang.String",
                  "callObjectMethod activity getApplicationContext", "makeRunnable",
                  "callVoidMethod activity runOnUiThread"}));
    EXPECT_EQ(texts(a.bridge->calls(), true),
              (std::vector<std::string>{"getStaticIntField android.widget.Toast " + std::string(c.field),
                                        "callStaticObjectMethod android.widget.Toast makeText",
                                        "callVoidMethod toast show"}));
    ASSERT_EQ(a.bridge->shown().size(), 1u);
    EXPECT_EQ(a.bridge->shown()[0].text, text);  // markup handed over unchanged
    EXPECT_EQ(a.bridge->shown()[0].duration, c.duration);
    EXPECT_TRUE(a.world.log().memory().lines().empty());
  }
}

TEST(ToastHelper, HandsTheToastOverWithoutWaitingAndReleasesEveryHandleOnceShown) {
  AndroidWorld a;
  // Keeps the runnable queued. If ShowToast waited for the toast, this test would hang in that
  // call.
  a.bridge->hold();
  ToastHelper::ShowToast(a.world, "Internet not Available. Please Connect to Internet", true);
  // Back on the main thread while the interface thread has not run anything yet.
  EXPECT_EQ(a.bridge->queued(), 1u);
  EXPECT_TRUE(a.bridge->shown().empty());
  // The queued runnable still needs its handles, so they must outlive ShowToast; the count drops
  // to 0 once it has run.
  EXPECT_GT(a.bridge->liveObjects(), 0);
  a.bridge->release();
  a.bridge->drain();
  ASSERT_EQ(a.bridge->shown().size(), 1u);
  EXPECT_EQ(a.bridge->liveObjects(), 0);
}

// The ten texts match the ten bridge calls of a successful toast, seven on the calling thread and
// three on the interface thread. Wherever the chain breaks, no toast appears and the handles taken
// up to that point are released.
TEST(ToastHelper, AFailingJavaCallEndsTheToastWithTheBridgesError) {
  for (const char* failing : {"findClass org.", "getStaticObjectField", "findClass android.widget.Toast",
                              "newObject", "callObjectMethod", "makeRunnable", "callVoidMethod activity",
                              "getStaticIntField", "callStaticObjectMethod", "callVoidMethod toast"}) {
    SCOPED_TRACE(failing);
    AndroidWorld a;
    a.bridge->failOn(failing);
    ToastHelper::ShowToast(a.world, "Please Connect to Internet", false);
    a.bridge->drain();
    EXPECT_TRUE(a.bridge->shown().empty());
    EXPECT_EQ(a.bridge->liveObjects(), 0);
  }
  // One case is repeated to check the log: the error names the full call, not just the part given
  // to failOn.
  AndroidWorld a;
  a.bridge->failOn("callObjectMethod");
  ToastHelper::ShowToast(a.world, "Please Connect to Internet", false);
  EXPECT_TRUE(
      a.world.log().memory().contains("Java call failed: callObjectMethod activity getApplicationContext"));
}

TEST(ToastHelper, AnAndroidBuildWithoutABridgeSaysSoAndShowsNothing) {
  engine::World world;
  world.app().setPlatform(engine::Platform::Android);
  ToastHelper::ShowToast(world, "Please Connect to Internet", false);
  ASSERT_EQ(world.log().memory().lines().size(), 1u);
  // An error is expected here, unlike the Info line that carries the toast's text off Android.
  EXPECT_EQ(world.log().memory().lines()[0].level, engine::LogLevel::Error);
}

}  // namespace
