#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/app/app_services.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/scenes.h"
#include "platform/engine/core/service.h"
#include "platform/engine/core/time.h"

namespace engine {

class Prefs;

// The live components of one class in a world.
struct ComponentClass {
  std::vector<Component*> instances;  // in creation order; nullptr where one left until the next read
  size_t gaps = 0;
  bool noFrame = false;       // the class has no per-frame step (found on the first visit of one)
  bool noFirstFrame = false;  // nor a first-frame step (found the same way)
};

// What claimShared made of a component (see World::claimShared).
enum class SharedClaim {
  Shared,   // it is the world's shared instance of its type
  Removed,  // a later copy: its object goes at the end of the frame
  Ordinary  // a later copy that stays, as an ordinary component
};

struct WorldConfig {
  uint64_t seed = 1;
  int64_t fixedStepNs = 16'666'667;  // 1/60 s
  std::string profilePath;           // empty: a store in memory only
  // Where the store's error lines also go for a person to read (the program's standard error).
  std::FILE* profileMessagesTo = nullptr;
  // Real seconds a background load takes to reach 0.9 in the headless run.
  double asyncLoadSeconds = 0.5;
};

// A sequence the world runs for a component. Those a component started and that are not stopped yet are
// linked in the order they started, from the component, so stopping them costs their number.
struct SequenceEntry {
  SequenceId id;
  Component* owner;
  std::weak_ptr<const char> life;
  Sequence::Handle handle;
  bool stopped = false;
  bool running = false;
  // The frame its last wait began in, kept here so that the resuming pass reads the wait only when due.
  uint64_t waitFrame = 0;
  SequenceEntry* nextOfOwner = nullptr;
  SequenceEntry* lastOfOwner = nullptr;  // kept on the owner's first entry only
};

// Owns the scene objects of the running scene and the kept ones, runs the frame loop and holds the
// world's services: time, scheduling, scenes, the player-settings store, log, audio, application.
//
// One frame, in this order: advance time -> contacts (services) -> first-frame steps of newly active
// components -> per-frame steps in creation order -> resume sequences -> delayed calls that are due ->
// timed removals that are due -> destroy what was marked -> scene switch (a load asked for, or a finished
// background load whose activation is allowed) -> the store's checkpoint when its log has grown. Work
// scheduled during a pass runs on a later frame.
class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  // A new root object of the running scene (or a child of `parent`).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  SceneObject& instantiate(const Template& t, glm::vec3 position, glm::quat rotation = {1, 0, 0, 0},
                           SceneObject* parent = nullptr);
  // Marks the object for destruction at the end of the frame.
  void destroy(SceneObject& object);
  // Destroys the object after `seconds` of scaled time.
  void destroy(SceneObject& object, double seconds);
  // Destroys at once. Never from inside a step of a component of that object.
  void destroyImmediate(SceneObject& object);
  // Moves the object's root into the kept objects, which survive scene loads.
  void keepAcrossLoads(SceneObject& object);
  bool reparent(SceneObject& object, SceneObject* parent, bool keepWorldPlace);

  const std::vector<std::unique_ptr<SceneObject>>& roots() const {
    closeRootGaps();
    return roots_;
  }
  const std::vector<std::unique_ptr<SceneObject>>& keptRoots() const {
    closeRootGaps();
    return kept_;
  }
  // By path from a root of the running scene or of the kept objects ("Canvas/PausePanel/ResumeButton").
  SceneObject* find(std::string_view path) const;

  // Components of exactly type T on objects active in the hierarchy, in creation order.
  template <typename T>
  T* findObjectOfType() const {
    for (Component* c : instancesOf(typeInfo<T>())) {
      if (c->object().activeInHierarchy() && !c->object().isPendingDestroy()) return static_cast<T*>(c);
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : instancesOf(typeInfo<T>())) {
      if (c->object().activeInHierarchy() && !c->object().isPendingDestroy())
        out.push_back(static_cast<T*>(c));
    }
    return out;
  }
  // Components derived from T (an interface), active only, in creation order. Each class is tested once,
  // on its first instance, and the world keeps those that derive from T, so the cost follows the number of
  // their components.
  template <typename T>
  std::vector<T*> findObjectsOfBase() const {
    const std::vector<Component*> found = componentsOfBase<T>();
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // The first of those that `accept` (called with a T&) takes, as the component it is; those after it
  // are not cast. nullptr when it takes none.
  template <typename T, typename Accept>
  Component* findFirstOfBase(Accept&& accept) const {
    // Each class's instances are in creation order: the first one accepted in a class is its earliest,
    // and a class's search stops at the earliest found so far.
    BaseClasses& known = baseClassesOf<T>();
    Component* first = nullptr;
    for (const ComponentClass* cls : known.matching) {
      for (Component* c : cls->instances) {
        if (first && c->creationOrder() > first->creationOrder()) break;
        if (c->object().activeInHierarchy() && !c->object().isPendingDestroy() &&
            accept(*castToBase<T>(known, *c))) {
          first = c;
          break;
        }
      }
    }
    return first;
  }
  // Every live component of exactly this type, inactive ones included, in creation order.
  const std::vector<Component*>& instancesOf(const TypeInfo& info) const;
  // Objects active in the hierarchy with this tag, in the order they took it. Answered from an index that
  // follows every object's tag from its creation to its destruction, so no search of the scene.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;

  // Tells every place watcher under each object moved since the last flush (see SceneObject::noteMoved).
  void flushMoves();
  // While a place watcher is being told: the root whose own move alone moved the watcher's object in this
  // flush, carrying everything under it along as one piece; nullptr where the move was not a root's, or an
  // object between them moved too or was put under another parent.
  const SceneObject* movedBy() const { return movedBy_; }

  // --- frames
  // One frame of the fixed step (headless) or of a measured real duration (window).
  void step();
  void step(int64_t realDeltaNs);
  void stepFrames(int frames);
  // Fixed steps until `seconds` of real time are covered.
  void runFor(double seconds);
  int64_t fixedStepNs() const { return config_.fixedStepNs; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // --- scenes
  SceneRegistry& scenes() { return scenes_; }
  // Replaces the running scene at the end of the frame. Unknown scenes log an error and change nothing.
  bool load(int index);
  bool load(std::string_view name);
  // Builds and switches to the scene at once (used to start a run, outside the frame loop).
  bool loadNow(int index);
  bool loadNow(std::string_view name);
  std::shared_ptr<AsyncLoad> loadAsync(std::string_view name);
  std::shared_ptr<AsyncLoad> loadAsync(int index);
  const SceneInfo& currentScene() const { return current_; }

  // --- services
  Log& log() { return log_; }
  Prefs& prefs() { return *prefs_; }
  Random& random() { return random_; }
  AppServices& app() { return app_; }
  Audio& audio() { return audio_; }
  // The platform service of type S, created on first use; lives as long as the world.
  template <typename S>
  S& service() {
    const void* key = serviceKey<S>();
    for (const OwnedService& owned : services_) {
      if (owned.key == key) return static_cast<S&>(*owned.service);
    }
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    services_.push_back({key, std::move(s)});
    return ref;
  }
  template <typename S>
  S* findService() const {
    const void* key = serviceKey<S>();
    for (const OwnedService& owned : services_) {
      if (owned.key == key) return static_cast<S*>(owned.service.get());
    }
    return nullptr;
  }

  // --- shared instances
  // The world's stand-in for a class-wide instance: one component of a type that every screen reaches.
  // Each world holds its own, so two worlds in one process never see each other's.
  //
  // claimShared is the rule, called from the component's creation step. When no shared instance of the
  // component's type lives, the component becomes it, and with `keep` its object survives scene loads
  // (Shared). Otherwise the shared one stays as it was; the later copy (from a scene loaded again) has its
  // object destroyed at the end of the frame when `keep` is set (Removed) and stays an ordinary component
  // when it is not (Ordinary). The caller's creation step goes on either way. Once the shared instance is
  // destroyed (a load that did not keep it), the next component to claim takes its place.
  SharedClaim claimShared(Component& component, bool keep = true);
  // The shared instance of T. When none lives: an error line naming `use` (what the caller wanted it
  // for), and nullptr, which the caller checks and goes on without.
  template <typename T>
  T* shared(std::string_view use) {
    Component* found = sharedOf(typeInfo<T>());
    if (!found) log_.errorf("no shared {} for {}", T::kType, use);
    return static_cast<T*>(found);
  }
  // The same without the error line, for code to which a missing instance is expected.
  template <typename T>
  T* findShared() const {
    return static_cast<T*>(sharedOf(typeInfo<T>()));
  }
  // A plain record shared by every component of this world (what would otherwise be a class-wide static),
  // made from T's default on first use; it lives as long as the world.
  template <typename T>
  T& sharedRecord() {
    std::shared_ptr<void>& slot = records_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // --- scheduling (used through Component)
  bool callLater(Component& owner, std::string_view op, double seconds, Arg arg);
  void cancelCalls(const Component& owner, std::string_view op);
  void cancelAllCalls(const Component& owner);
  bool hasPendingCall(const Component& owner, std::string_view op) const;
  size_t pendingCallCount() const { return calls_.size(); }
  SequenceId startSequence(Component& owner, Sequence sequence);
  void stopSequence(SequenceId id);
  void stopSequencesOf(const Component& owner);
  bool isSequenceRunning(SequenceId id) const;
  size_t runningSequenceCount() const;

 private:
  friend class SceneObject;
  friend class Component;
  friend class ChildAwaiter;

  struct Call {
    Component* owner;
    std::weak_ptr<const char> life;
    const OpInfo* op;
    Arg arg;
  };
  using CallKey = std::pair<int64_t, uint64_t>;  // due time, creation number

  struct TimedRemoval {
    int64_t dueNs;
    Ref<SceneObject> object;
  };

  Component* sharedOf(const TypeInfo& info) const;
  // Closes the gaps that destroyed components left in the lists of instances: many leave at once (a level
  // left, a wave cleared), and each list is closed up once, when it is next read.
  void closeInstanceGaps() const;
  // The classes whose components `derives` accepts, by first appearance; each tested once.
  struct BaseClasses {
    std::vector<const ComponentClass*> matching;
    std::vector<const ComponentClass*> untested;  // had no instance when last asked
    size_t seen = 0;                              // classes_ looked at so far
    // The component last cast to the interface and its cast, while it lives.
    const Component* lastCast = nullptr;
    std::weak_ptr<const char> lastLife;
    void* lastAsBase = nullptr;
  };
  BaseClasses& baseClasses(const void* key, bool (*derives)(Component*)) const;
  template <typename T>
  BaseClasses& baseClassesOf() const {
    static const char key = 0;  // one for each interface
    return baseClasses(&key, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
  }
  // A cross-cast to an interface walks the class's bases; the one last made is kept, so that a search that
  // keeps finding the same component (each zombie of a wave looking for its level) makes it once.
  template <typename T>
  static T* castToBase(BaseClasses& known, Component& c) {
    if (known.lastCast != &c || known.lastLife.expired()) {
      known.lastCast = &c;
      known.lastLife = c.lifeToken();
      known.lastAsBase = dynamic_cast<T*>(&c);
    }
    return static_cast<T*>(known.lastAsBase);
  }
  // The components of findObjectsOfBase<T>, as components.
  template <typename T>
  std::vector<Component*> componentsOfBase() const {
    const std::vector<const ComponentClass*>& matching = baseClassesOf<T>().matching;
    std::vector<Component*> found;
    for (const ComponentClass* c : matching) {
      for (Component* component : c->instances) {
        if (component->object().activeInHierarchy() && !component->object().isPendingDestroy())
          found.push_back(component);
      }
    }
    if (matching.size() > 1) {
      std::sort(found.begin(), found.end(), [](const Component* a, const Component* b) {
        return a->creationOrder() < b->creationOrder();
      });
    }
    return found;
  }

  // The objects moved since the last flush, kept by the objects themselves.
  void noteMoved(SceneObject& object);
  void forgetMoved(SceneObject& object);
  void tellMoved(SceneObject& object, const SceneObject* by);

  // The tag index, kept by the objects themselves.
  void tag(SceneObject& object);
  void untag(SceneObject& object);

  // Component bookkeeping.
  void registerComponent(Component& c, const TypeInfo& info);
  void unregisterComponent(Component& c);
  void bringToLife(SceneObject& object);
  void propagateActive(SceneObject& object, bool parentActive);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void addToFrameList(Component& c);
  void removeFromFrameList(Component& c);
  // The base per-frame step ran: the component leaves the list, and its class joins it no more.
  void dropFrameStep(Component& c);
  // The base first-frame step ran: components of its class without a per-frame step skip the wait for it.
  void dropFirstFrameStep(Component& c);
  // Its object was marked for destruction (the pass skips it) or saved from it (the pass visits it again).
  void skipFrameStep(Component& c, bool skip);
  void compactFrameList();
  void queueFirstFrame(Component& c);

  void destroyNow(SceneObject& object);
  // Destroys the roots of the list, newest first.
  void destroyAll(std::vector<std::unique_ptr<SceneObject>>& list);
  // While the marked objects are destroyed, a root leaves a gap in its list (a cleared wave goes oldest
  // first, and closing each gap at once would move every root behind it); the lists close up after.
  void closeRootGaps() const;
  void markPendingDestroy(SceneObject& object);
  std::unique_ptr<SceneObject> detach(SceneObject& object);

  // The phases of a frame, each called by step only when its list holds work.
  void runFirstFrames();
  void resumeSequences();
  void runDueCalls();
  void runTimedRemovals();
  void destroyMarked();
  void advanceLoads();
  void switchScene(const SceneInfo& scene);
  bool requestLoad(const SceneInfo* scene, std::string_view what);
  bool resume(SequenceEntry& e);
  SequenceId startChild(Component& owner, Sequence child);
  void reapSequences();
  // Marks a sequence stopped and ends its coroutine unless it is running (it ends when it gives way).
  void endSequence(SequenceEntry& e);
  void unlinkFromOwner(SequenceEntry& e);
  // Reaps once the stopped sequences are a good share of all.
  void reapSome();

  WorldConfig config_;
  Log log_;
  std::unique_ptr<Prefs> prefs_;
  Random random_;
  AppServices app_;
  Audio audio_;
  Time time_;
  SceneRegistry scenes_;
  SceneInfo current_;

  struct TagList {
    std::vector<SceneObject*> objects;  // nullptr where one left since the last compaction
    size_t gaps = 0;
  };
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Declared before the objects, so that it outlives every object that leaves it.
  std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> tagged_;
  mutable const std::pair<const std::string, TagList>* lastTag_ = nullptr;  // the entry taggedAs found last
  // The objects with the tag; nullptr when none has it.
  const TagList* taggedAs(std::string_view tag) const;
  TagList* taggedAs(std::string_view tag) { return const_cast<TagList*>(std::as_const(*this).taggedAs(tag)); }

  std::vector<SceneObject*> moved_;
  std::vector<SceneObject*> movedBatch_;  // the list being flushed, kept for its storage
  uint64_t flushes_ = 0;
  const SceneObject* movedBy_ = nullptr;

  mutable std::vector<std::unique_ptr<SceneObject>> roots_;  // nullptr in a gap (see closeRootGaps)
  mutable std::vector<std::unique_ptr<SceneObject>> kept_;
  int sweeping_ = 0;  // > 0 while destroyMarked runs
  mutable bool rootGaps_ = false;
  int building_ = 0;  // > 0 while a scene or template is being built: lifecycle steps wait

  uint64_t nextOrder_ = 1;
  std::unordered_map<const TypeInfo*, ComponentClass> instances_;
  std::vector<const ComponentClass*> classes_;          // the records of instances_, by first appearance
  mutable std::vector<ComponentClass*> gappedClasses_;  // lists of instances with gaps
  // Per interface asked for by findObjectsOfBase (by the address of a key of its own): the classes that
  // derive from it.
  mutable std::unordered_map<const void*, BaseClasses> derivesFrom_;

  // Active components with a per-frame step, in creation order: each entry a component's address, with
  // the low bit set where the pass skips it (see kSkipStep in world.cpp).
  std::vector<uintptr_t> frameList_;
  std::vector<Component*> frameAdds_;  // joining the list before the next per-frame pass
  bool frameListDirty_ = false;        // it has gaps
  bool framePass_ = false;             // the per-frame pass runs: the list keeps its storage
  // Waiting for their first-frame step, and those whose step runs in this pass; nullptr where one left.
  std::vector<Component*> firstFrameQueue_;
  std::vector<Component*> firstFrameBatch_;

  std::map<CallKey, Call> calls_;
  uint64_t nextCall_ = 1;

  std::vector<std::unique_ptr<SequenceEntry>> sequences_;
  std::vector<std::unique_ptr<SequenceEntry>> spareEntries_;  // swept from sequences_, emptied
  // Stopped ones leave sequences_ once they are a good share of it.
  size_t stoppedSequences_ = 0;
  SequenceId nextSequence_ = 1;
  SequenceEntry* runningSequence_ = nullptr;
  bool resuming_ = false;  // inside the resume pass, which reaps once at its end

  std::vector<TimedRemoval> timedRemovals_;
  std::vector<Ref<SceneObject>> pendingDestroy_;

  std::optional<SceneInfo> pendingLoad_;
  std::shared_ptr<AsyncLoad> asyncLoad_;
  std::optional<SceneInfo> asyncScene_;

  std::unordered_map<const TypeInfo*, Ref<Component>> shared_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> records_;

  // A world has a handful of services, some asked for every frame: a short list searched by the address
  // of a per-type constant beats hashing the type's name.
  template <typename S>
  static const void* serviceKey() {
    static const char key = 0;
    return &key;
  }
  struct OwnedService {
    const void* key;
    std::unique_ptr<Service> service;
  };
  std::vector<OwnedService> services_;  // in the order they were made, which is the order of their hooks
};

}  // namespace engine
