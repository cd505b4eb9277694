#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/core/describe.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/sequence.h"

namespace engine {

class Collider;
struct ComponentClass;
struct SequenceEntry;
class Log;
class Prefs;
class SceneObject;
class Transform;
class World;

using SequenceId = uint64_t;

// Base of every game and platform component. The world calls the protected steps at fixed moments of an
// object's life and of each frame; a class overrides only the steps it needs, and only components that
// override onFrame are visited every frame.
//
// Each component class declares `static constexpr std::string_view kType` and may declare
// `static void describe(engine::Describe<Self>&)` naming its operations and fields.
class Component : public Tracked {
 public:
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  World& world() const;
  Transform& transform() const;
  Log& log() const;
  Prefs& prefs() const;

  const TypeInfo& typeInfo() const { return *info_; }
  std::string_view typeName() const { return info_->name(); }
  uint64_t creationOrder() const { return order_; }

  bool enabled() const { return enabled_; }
  // Disabling a component of an active object runs its deactivation step; enabling runs activation.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Runs operation `op` of this component by name after `seconds` of scaled time. Delayed calls survive
  // deactivation and are dropped with the component. An unknown name logs an error and schedules nothing.
  bool callLater(std::string_view op, double seconds, Arg arg = {});
  void cancelCalls(std::string_view op);
  void cancelAllCalls();
  bool hasPendingCall(std::string_view op) const;

  // Runs operation `op` now; false (with an error line) when this class has no such operation.
  bool invoke(std::string_view op, const Arg& arg = {});

  // Starts a sequence owned by this component; it runs at once up to its first wait.
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();
  bool isSequenceRunning(SequenceId id) const;

 protected:
  Component() = default;

  virtual void onCreate() {}
  virtual void onActivate() {}
  // The base step marks the class as one without a first-frame step: a component of a class with neither
  // step (a collider, a body) then has nothing to wait for and joins no list.
  virtual void onFirstFrame();
  // The base step takes the component out of the per-frame list and marks its class as one without a
  // per-frame step, so that no later instance of it joins the list: classes without one cost nothing per
  // frame after the first visit of one of them.
  virtual void onFrame();
  virtual void onDeactivate() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  // The object or one of its parents moved, turned or was scaled (only for components that asked with
  // watchPlace). Told once per move, when a service flushes the moves; it must not change the scene.
  virtual void onPlaceChanged() {}
  void watchPlace();
  // A described field was set by text (the driver, a data file).
  virtual void onFieldSet() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class TypeInfo;  // tells onFieldSet
  friend void deliverTriggerEnter(Component& component, Collider& other);

  SceneObject* object_ = nullptr;
  const TypeInfo* info_ = nullptr;
  ComponentClass* class_ = nullptr;  // the world's record of its class
  size_t instanceSlot_ = 0;          // in its class's list of instances
  uint64_t order_ = 0;
  bool enabled_ = true;
  bool created_ = false;    // onCreate has run
  bool activated_ = false;  // onActivate has run without a matching onDeactivate
  bool firstFrameDone_ = false;
  bool firstFrameQueued_ = false;  // waits for its first-frame step at firstFrameSlot_
  bool watchesPlace_ = false;
  // 0: not in the per-frame list, 1: joining it, 2: in it at frameSlot_, 3: at frameSlot_ but skipped, its
  // object being marked for destruction.
  uint8_t frameState_ = 0;
  size_t frameSlot_ = 0;
  size_t firstFrameSlot_ = 0;
  SequenceEntry* sequences_ = nullptr;  // the first of those it started that are not stopped yet
};

// Calls the trigger step; physics reaches it through here so that onTriggerEnter stays protected.
void deliverTriggerEnter(Component& component, Collider& other);

}  // namespace engine
