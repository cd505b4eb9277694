#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
class World;

// What a suspended sequence waits for before the scheduler resumes it.
struct Wait {
  enum class Kind { Frame, Scaled, Real, Until, Child };
  Kind kind = Kind::Frame;
  uint64_t sinceFrame = 0;          // never resumed in the frame it suspended in
  int64_t untilNs = 0;              // Scaled / Real: the clock reading to reach
  std::function<bool()> predicate;  // Until
  uint64_t child = 0;               // Child: the sequence id awaited
};

// A routine that runs across frames: a C++20 coroutine owned by the component that starts it. It runs at
// once up to its first wait, then is resumed by the world's frame loop; it ends when its body ends, when
// its object is deactivated or destroyed, or when it is stopped.
//
// g++ 12 double-destroys temporaries with non-trivial members written inside a co_await expression:
// bind a predicate that captures a string or shared pointer to a local before `co_await until(local)`.
class Sequence {
 public:
  struct promise_type {
    World* world = nullptr;
    Component* owner = nullptr;
    Wait wait;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaiting a sequence runs it as a child of the same owner and resumes the parent when it ends.
class ChildAwaiter {
 public:
  explicit ChildAwaiter(Sequence&& child) : child_(std::move(child)) {}
  bool await_ready() const noexcept { return !child_.valid(); }
  bool await_suspend(Sequence::Handle parent);
  void await_resume() const noexcept {}

 private:
  Sequence child_;
};
inline ChildAwaiter operator co_await(Sequence&& s) {
  return ChildAwaiter(std::move(s));
}

namespace detail {
struct WaitAwaiter {
  explicit WaitAwaiter(Wait w) : wait_(std::move(w)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}

 private:
  Wait wait_;
};
}  // namespace detail

// Resume on the next frame.
detail::WaitAwaiter nextFrame();
// Resume once `s` seconds of scaled time have passed (stands still at time scale 0).
detail::WaitAwaiter seconds(double s);
// Resume once `s` seconds of real time have passed (runs on at time scale 0).
detail::WaitAwaiter realSeconds(double s);
// Resume on the first frame on which `predicate` answers true (checked from the next frame on).
detail::WaitAwaiter until(std::function<bool()> predicate);

}  // namespace engine
