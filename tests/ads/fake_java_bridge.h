#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/java_bridge.h"
#include "platform/engine/core/log.h"

namespace testing_support {

// A recording Java bridge with Android's toast classes behind it. Runnables handed to the activity's
// "runOnUiThread" run on a real second thread (the interface thread), which a test can hold to see that
// the caller does not wait. Unknown classes, fields and methods fail as a real bridge does: an error
// line (written only from the main thread, whose log it is) and an empty handle.
class FakeJavaBridge final : public android::JavaBridge {
 public:
  struct Call {
    std::string text;  // "findClass android.widget.Toast", "callVoidMethod activity runOnUiThread", ...
    bool onInterfaceThread = false;
  };
  struct Shown {
    std::string text;
    int duration = -1;
  };
  static constexpr int kLengthShort = 0;
  static constexpr int kLengthLong = 1;

  explicit FakeJavaBridge(engine::Log& log);
  ~FakeJavaBridge() override;

  android::JavaRef findClass(std::string_view className) override;
  android::JavaRef getStaticObjectField(const android::JavaRef& javaClass, std::string_view field) override;
  std::optional<int> getStaticIntField(const android::JavaRef& javaClass, std::string_view field) override;
  android::JavaRef newObject(std::string_view className, const android::JavaArgs& args) override;
  android::JavaRef callObjectMethod(const android::JavaRef& object, std::string_view method,
                                    const android::JavaArgs& args) override;
  bool callVoidMethod(const android::JavaRef& object, std::string_view method,
                      const android::JavaArgs& args) override;
  android::JavaRef callStaticObjectMethod(const android::JavaRef& javaClass, std::string_view method,
                                          const android::JavaArgs& args) override;
  android::JavaRef makeRunnable(std::function<void()> routine) override;

  // Makes every call whose text starts with `prefix` fail.
  void failOn(std::string prefix);
  // While held, the interface thread takes no runnable.
  void hold();
  void release();
  // Waits until the interface thread has run everything handed to it.
  void drain();
  size_t queued() const;

  std::vector<Call> calls() const;
  std::vector<Shown> shown() const;
  // Java objects alive now, handles held anywhere included.
  int liveObjects() const { return core_->live.load(); }

 private:
  struct Object;
  // Everything the interface thread touches, owned by the thread too: the last handle to the bridge may
  // be dropped on the interface thread itself (by a toast step that holds it), and the thread then
  // finishes on its own.
  struct Core {
    std::thread::id mainThread;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::atomic<int> live{0};
    std::vector<Call> calls;
    std::vector<Shown> shown;
    std::vector<std::string> failing;
    std::deque<android::JavaRef> queue;
    bool held = false;
    bool running = false;
    bool stop = false;
  };
  android::JavaRef make(std::string kind, std::string text = {}, int number = 0);
  bool record(std::string text);  // false when the call is to fail
  void fail(const std::string& what);
  static void run(std::shared_ptr<Core> core);

  engine::Log& log_;
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
  std::thread interface_;
};

}  // namespace testing_support
