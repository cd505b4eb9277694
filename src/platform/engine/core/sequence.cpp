/*
 * Turns each co_await into the Wait record in the coroutine's promise, which
 * World::resumeSequences tests frame by frame. The free functions only build an awaiter; the clock
 * is read when the coroutine suspends on it. A child sequence is started at once, and its parent
 * suspends only if the child is still running afterwards.
 */
#include "platform/engine/core/sequence.h"

#include "platform/engine/core/world.h"

namespace engine {

bool ChildAwaiter::await_suspend(Sequence::Handle parent) {
  World* world = parent.promise().world;
  Component* owner = parent.promise().owner;
  SequenceId id = world->startSequence(*owner, std::move(child_));
  if (!world->isSequenceRunning(id)) return false;  // ended before its first wait: go straight on
  Wait& w = parent.promise().wait;
  w = Wait{};
  w.kind = Wait::Kind::Child;
  w.sinceFrame = world->time().frame();
  w.child = id;
  return true;
}

namespace detail {
void WaitAwaiter::await_suspend(Sequence::Handle h) {
  auto& promise = h.promise();
  const Time& time = promise.world->time();
  wait_.sinceFrame = time.frame();
  // With the scaled clock at 5 s, seconds(2) arrives as 2,000,000,000 and becomes 7,000,000,000.
  // Time::plus stops at the clock's end instead of overflowing.
  if (wait_.kind == Wait::Kind::Scaled) wait_.untilNs = Time::plus(time.scaledNs(), wait_.untilNs);
  if (wait_.kind == Wait::Kind::Real) wait_.untilNs = Time::plus(time.realNs(), wait_.untilNs);
  promise.wait = std::move(wait_);
}
}  // namespace detail

namespace {
detail::WaitAwaiter makeWait(Wait::Kind kind, double seconds) {
  Wait w;
  w.kind = kind;
  w.untilNs = Time::toNs(seconds < 0 ? 0 : seconds);  // a duration until the awaiter adds the clock
  return detail::WaitAwaiter(std::move(w));
}
}  // namespace

detail::WaitAwaiter nextFrame() {
  return makeWait(Wait::Kind::Frame, 0);
}
detail::WaitAwaiter seconds(double s) {
  return makeWait(Wait::Kind::Scaled, s);
}
detail::WaitAwaiter realSeconds(double s) {
  return makeWait(Wait::Kind::Real, s);
}
detail::WaitAwaiter until(std::function<bool()> predicate) {
  Wait w;
  w.kind = Wait::Kind::Until;
  w.predicate = std::move(predicate);
  return detail::WaitAwaiter(std::move(w));
}

}  // namespace engine
