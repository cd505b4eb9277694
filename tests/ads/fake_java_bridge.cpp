/*
 * Stands in for the Java side of showing a toast. Handles lead from one call to the next: a class
 * gives the activity, the activity its context, and the toast class turns a context, a string and
 * a length into a toast, which is recorded when shown. Calls may come from the main thread or from
 * the interface thread, which runs queued runnables, so the state both use sits in Core under its
 * mutex. Calls check their arguments against the few forms supported here and otherwise go through
 * fail.
 */
#include "ads/fake_java_bridge.h"

#include <variant>

namespace testing_support {

// One type serves for every kind of handle, told apart by the kind text. Its counter lives inside
// Core, so a handle must not outlive the Core it was made with.
struct FakeJavaBridge::Object final : android::JavaObject {
  Object(std::atomic<int>& live, std::string k, std::string t, int n)
      : live_(live), kind(std::move(k)), text(std::move(t)), number(n) {
    ++live_;
  }
  ~Object() override { --live_; }
  std::atomic<int>& live_;
  std::string kind;  // "class", "activity", "context", "string", "toast", "runnable"
  std::string text;  // class name, string text, toast text
  int number = 0;    // toast duration
  std::function<void()> routine;
};

namespace {
const std::string kToast = "android.widget.Toast";

template <typename O>
const O* as(const android::JavaRef& ref) {
  // Gives null for an empty handle as well as for an object of another type, so callers need just
  // one test.
  return dynamic_cast<const O*>(ref.get());
}
}  // namespace

FakeJavaBridge::FakeJavaBridge(engine::Log& log) : log_(log) {
  // Stored before the second thread starts, so that thread cannot see it unset.
  core_->mainThread = std::this_thread::get_id();
  interface_ = std::thread(run, core_);
}

FakeJavaBridge::~FakeJavaBridge() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stop = true;
    // Without this, a bridge destroyed while held would hang: stop ends the wait, but run would
    // keep looping on held with the queue still full, and the join would not return.
    core_->held = false;
  }
  core_->changed.notify_all();
  // Joining itself would make std::thread throw, which inside a destructor ends the program.
  if (std::this_thread::get_id() == interface_.get_id()) {
    interface_.detach();
  } else {
    interface_.join();
  }
}

// A call refused by a failing prefix is not recorded. The prefix "callVoidMethod toast" refuses
// "callVoidMethod toast show" but leaves "callVoidMethod activity runOnUiThread" alone.
bool FakeJavaBridge::record(std::string text) {
  std::lock_guard lock(core_->mutex);
  for (const auto& prefix : core_->failing) {
    if (text.starts_with(prefix)) return false;
  }
  core_->calls.push_back({std::move(text), std::this_thread::get_id() != core_->mainThread});
  return true;
}

void FakeJavaBridge::fail(const std::string& what) {
  // mainThread is not written after construction, so it can be read here without the lock.
  if (std::this_thread::get_id() == core_->mainThread) log_.error("Java call failed: " + what);
}

android::JavaRef FakeJavaBridge::make(std::string kind, std::string text, int number) {
  return std::make_shared<Object>(core_->live, std::move(kind), std::move(text), number);
}

android::JavaRef FakeJavaBridge::findClass(std::string_view className) {
  std::string call = "findClass " + std::string(className);
  // record runs first, so a call with an unknown class is still listed in calls before it fails.
  if (!record(call) || (className != android::kPlayerClass && className != kToast)) {
    fail(call);
    return nullptr;
  }
  return make("class", std::string(className));
}

android::JavaRef FakeJavaBridge::getStaticObjectField(const android::JavaRef& javaClass,
                                                      std::string_view field) {
  const Object* cls = as<Object>(javaClass);
  // A "?" takes the place of an unusable handle, so the call can be recorded before the handle is
  // checked.
  std::string call = "getStaticObjectField " + (cls ? cls->text : "?") + " " + std::string(field);
  if (!record(call) || !cls || cls->text != android::kPlayerClass || field != "currentActivity") {
    fail(call);
    return nullptr;
  }
  return make("activity");
}

std::optional<int> FakeJavaBridge::getStaticIntField(const android::JavaRef& javaClass,
                                                     std::string_view field) {
  const Object* cls = as<Object>(javaClass);
  std::string call = "getStaticIntField " + (cls ? cls->text : "?") + " " + std::string(field);
  if (!record(call) || !cls || cls->text != kToast || (field != "LENGTH_SHORT" && field != "LENGTH_LONG")) {
    fail(call);
    return std::nullopt;
  }
  return field == "LENGTH_LONG" ? kLengthLong : kLengthShort;
}

android::JavaRef FakeJavaBridge::newObject(std::string_view className, const android::JavaArgs& args) {
  std::string call = "newObject " + std::string(className);
  // The size is tested before args[0] is touched, and get_if gives null when the argument is not a
  // string.
  const auto* text = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
  if (!record(call) || className != "java.lang.String" || !text) {
    fail(call);
    return nullptr;
  }
  return make("string", *text);
}

android::JavaRef FakeJavaBridge::callObjectMethod(const android::JavaRef& object, std::string_view method,
                                                  const android::JavaArgs& args) {
  const Object* o = as<Object>(object);
  std::string call = "callObjectMethod " + (o ? o->kind : "?") + " " + std::string(method);
  if (!record(call) || !o || o->kind != "activity" || method != "getApplicationContext" || !args.empty()) {
    fail(call);
    return nullptr;
  }
  return make("context");
}

bool FakeJavaBridge::callVoidMethod(const android::JavaRef& object, std::string_view method,
                                    const android::JavaArgs& args) {
  const Object* o = as<Object>(object);
  std::string call = "callVoidMethod " + (o ? o->kind : "?") + " " + std::string(method);
  if (!record(call) || !o) {
    fail(call);
    return false;
  }
  if (o->kind == "activity" && method == "runOnUiThread" && args.size() == 1) {
    const auto* runnable = std::get_if<android::JavaRef>(&args[0]);
    const Object* r = runnable ? as<Object>(*runnable) : nullptr;
    if (r && r->kind == "runnable") {
      {
        std::lock_guard lock(core_->mutex);
        // The queue's copy of the handle keeps the runnable alive after the caller has dropped its
        // own.
        core_->queue.push_back(*runnable);
      }
      core_->changed.notify_all();
      return true;
    }
  }
  if (o->kind == "toast" && method == "show" && args.empty()) {
    std::lock_guard lock(core_->mutex);
    core_->shown.push_back({o->text, o->number});
    return true;
  }
  fail(call);
  return false;
}

android::JavaRef FakeJavaBridge::callStaticObjectMethod(const android::JavaRef& javaClass,
                                                        std::string_view method,
                                                        const android::JavaArgs& args) {
  const Object* cls = as<Object>(javaClass);
  std::string call = "callStaticObjectMethod " + (cls ? cls->text : "?") + " " + std::string(method);
  if (!record(call) || !cls || cls->text != kToast || method != "makeText" || args.size() != 3) {
    fail(call);
    return nullptr;
  }
  // The text must be a string handle made by newObject; a plain std::string in its place is
  // refused.
  const auto* context = std::get_if<android::JavaRef>(&args[0]);
  const auto* text = std::get_if<android::JavaRef>(&args[1]);
  const auto* length = std::get_if<int>(&args[2]);
  const Object* c = context ? as<Object>(*context) : nullptr;
  const Object* t = text ? as<Object>(*text) : nullptr;
  if (!c || c->kind != "context" || !t || t->kind != "string" || !length) {
    fail(call);
    return nullptr;
  }
  return make("toast", t->text, *length);
}

android::JavaRef FakeJavaBridge::makeRunnable(std::function<void()> routine) {
  if (!record("makeRunnable")) {
    fail("makeRunnable");
    return nullptr;
  }
  // Not built through make, which returns a handle to the base type and so gives no access to
  // routine.
  auto runnable = std::make_shared<Object>(core_->live, "runnable", "", 0);
  runnable->routine = std::move(routine);
  return runnable;
}

void FakeJavaBridge::failOn(std::string prefix) {
  std::lock_guard lock(core_->mutex);
  core_->failing.push_back(std::move(prefix));
}

void FakeJavaBridge::hold() {
  std::lock_guard lock(core_->mutex);
  core_->held = true;
}

void FakeJavaBridge::release() {
  {
    std::lock_guard lock(core_->mutex);
    core_->held = false;
  }
  core_->changed.notify_all();
}

void FakeJavaBridge::drain() {
  std::unique_lock lock(core_->mutex);
  // running is tested too because a runnable leaves the queue before it runs. Calling this from
  // inside a runnable would wait for itself.
  core_->changed.wait(lock, [this] { return core_->queue.empty() && !core_->running; });
}

size_t FakeJavaBridge::queued() const {
  std::lock_guard lock(core_->mutex);
  // Leaves out a runnable that is already being run.
  return core_->queue.size();
}

std::vector<FakeJavaBridge::Call> FakeJavaBridge::calls() const {
  std::lock_guard lock(core_->mutex);
  return core_->calls;
}

std::vector<FakeJavaBridge::Shown> FakeJavaBridge::shown() const {
  std::lock_guard lock(core_->mutex);
  return core_->shown;
}

void FakeJavaBridge::run(std::shared_ptr<Core> core) {
  std::unique_lock lock(core->mutex);
  while (true) {
    core->changed.wait(lock, [&] { return core->stop || (!core->held && !core->queue.empty()); });
    if (core->queue.empty()) return;  // stopped with nothing left to run
    if (core->held) continue;
    android::JavaRef runnable = std::move(core->queue.front());
    core->queue.pop_front();
    core->running = true;
    // The routine calls back into the bridge, which takes this same mutex; keeping it locked here
    // would deadlock.
    lock.unlock();
    if (auto* r = dynamic_cast<Object*>(runnable.get())) r->routine();
    runnable.reset();  // the step's handles go with it, here on the interface thread
    // running is cleared after the handle is gone, so once drain returns, liveObjects no longer
    // counts what the runnable held.
    lock.lock();
    core->running = false;
    core->changed.notify_all();
  }
}

}  // namespace testing_support
