/*
 * Gives components short access to their object and world, which hold the actual lists, delayed
 * calls and sequences; most methods only pass the component along. They go through object_, so
 * they need a component that is already attached to an object.
 */
#include "platform/engine/core/component.h"

#include "platform/engine/core/world.h"

namespace engine {

World& Component::world() const {
  return object_->world();
}
Transform& Component::transform() const {
  return object_->transform();
}
Log& Component::log() const {
  return world().log();
}
Prefs& Component::prefs() const {
  return world().prefs();
}

void Component::onFirstFrame() {
  // Reached when a class does not override the step; an override that calls the base would be
  // dropped as well.
  world().dropFirstFrameStep(*this);
}

void Component::onFrame() {
  world().dropFrameStep(*this);
}

void Component::watchPlace() {
  // A second request must not add the component twice, or it would be listed and counted double.
  if (watchesPlace_) return;
  watchesPlace_ = true;
  object_->placeWatchers_.push_back(this);
  object_->countWatchers(1);
}

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // On an object that is not live or not active only the flag changes, and no step runs here.
  if (!object_->live_ || !object_->activeInHierarchy()) return;
  if (enabled) {
    world().activateComponent(*this);
  } else {
    world().deactivateComponent(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_->activeInHierarchy();
}

bool Component::callLater(std::string_view op, double seconds, Arg arg) {
  return world().callLater(*this, op, seconds, std::move(arg));
}
void Component::cancelCalls(std::string_view op) {
  world().cancelCalls(*this, op);
}
void Component::cancelAllCalls() {
  world().cancelAllCalls(*this);
}
bool Component::hasPendingCall(std::string_view op) const {
  return world().hasPendingCall(*this, op);
}

bool Component::invoke(std::string_view op, const Arg& arg) {
  const OpInfo* info = info_->op(op);
  if (!info) {
    log().errorf("{} has no operation {}", typeName(), op);
    return false;
  }
  // The argument is converted to the type the operation declares before the call, so a mismatch is
  // logged and the operation does not run.
  auto converted = convertArg(arg, info->arg);
  if (!converted) {
    log().errorf("{}.{} cannot take the argument '{}'", typeName(), op, formatArg(arg));
    return false;
  }
  info->invoke(*this, *converted);
  return true;
}

SequenceId Component::startSequence(Sequence sequence) {
  return world().startSequence(*this, std::move(sequence));
}
void Component::stopSequence(SequenceId id) {
  world().stopSequence(id);
}
void Component::stopAllSequences() {
  world().stopSequencesOf(*this);
}
bool Component::isSequenceRunning(SequenceId id) const {
  return world().isSequenceRunning(id);
}

void deliverTriggerEnter(Component& component, Collider& other) {
  // Checked at delivery, so a component disabled or marked for destruction by an earlier step gets
  // no trigger.
  if (!component.isActiveAndEnabled() || component.object().isPendingDestroy()) return;
  component.onTriggerEnter(other);
}

}  // namespace engine
