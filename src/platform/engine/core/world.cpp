#include "platform/engine/core/world.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/engine/core/prefetch.h"
#include "platform/engine/store/prefs.h"

namespace engine {

namespace {
template <typename Fn>
void forSubtree(SceneObject& object, Fn&& fn) {
  fn(object);
  for (size_t i = 0; i < object.children().size(); ++i) forSubtree(*object.children()[i], fn);
}

void collectSubtree(SceneObject& object, std::vector<Ref<SceneObject>>& out) {
  forSubtree(object, [&](SceneObject& o) { out.emplace_back(&o); });
}

// The frame list's entries are components' addresses. The pass skips an entry with the low bit set: a gap
// (kFrameGap, a component that left during a pass, erased at the next compaction) or a component of an
// object marked for destruction, which keeps its place in case the object is saved.
constexpr uintptr_t kSkipStep = 1;
constexpr uintptr_t kFrameGap = kSkipStep;
static_assert(alignof(Component) > kSkipStep);

Component* stepOf(uintptr_t entry) {
  return reinterpret_cast<Component*>(entry & ~kSkipStep);
}
}  // namespace

World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed), app_(log_) {
  if (config_.profilePath.empty()) {
    prefs_ = std::make_unique<Prefs>(log_);
  } else {
    prefs_ = Prefs::open(config_.profilePath, log_, {.messagesTo = config_.profileMessagesTo});
  }
}

World::~World() {
  destroyAll(roots_);
  destroyAll(kept_);
  for (auto& e : sequences_) {
    if (e->handle) e->handle.destroy();
  }
  sequences_.clear();
  services_.clear();
}

// ---------------------------------------------------------------- objects

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  if (parent) return parent->createChild(std::move(name));
  roots_.push_back(std::make_unique<SceneObject>(*this, std::move(name), nullptr));
  SceneObject& object = *roots_.back();
  object.rootSlot_ = roots_.size() - 1;
  if (building_ == 0) {
    object.live_ = true;
    object.activeInHierarchy_ = object.activeSelf_;
  }
  return object;
}

SceneObject& World::instantiate(const Template& t, glm::vec3 position, glm::quat rotation,
                                SceneObject* parent) {
  ++building_;
  SceneObject& root = createObject(t.name, parent);
  if (t.build) t.build(root);
  --building_;
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  if (building_ == 0) bringToLife(root);
  return root;
}

void World::destroy(SceneObject& object) {
  markPendingDestroy(object);
}

void World::destroy(SceneObject& object, double seconds) {
  timedRemovals_.push_back({Time::after(time_.scaledNs(), seconds), Ref<SceneObject>(&object)});
}

void World::destroyImmediate(SceneObject& object) {
  destroyNow(object);
}

void World::keepAcrossLoads(SceneObject& object) {
  SceneObject& root = object.root();
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return;  // already kept
  root.rootSlot_ = kept_.size();
  kept_.push_back(std::move(*it));
  roots_.erase(it);
}

bool World::reparent(SceneObject& object, SceneObject* parent, bool keepWorldPlace) {
  if (parent == object.parent_) return true;
  for (SceneObject* at = parent; at; at = at->parent_) {
    if (at == &object) {
      log_.errorf("cannot put {} under {}: it is that object or one of its children", object.path(),
                  parent->path());
      return false;
    }
  }
  const glm::vec3 position = object.transform().position();
  const glm::quat rotation = object.transform().rotation();
  const glm::mat4 toWorld = object.transform().localToWorld();
  const glm::vec3 scale{glm::length(glm::vec3(toWorld[0])), glm::length(glm::vec3(toWorld[1])),
                        glm::length(glm::vec3(toWorld[2]))};
  std::unique_ptr<SceneObject> owned = detach(object);
  const auto watchers = static_cast<std::ptrdiff_t>(object.watchersBelow_);
  if (object.parent_) object.parent_->countWatchers(-watchers);
  object.parent_ = parent;
  if (parent) parent->countWatchers(watchers);
  object.noteMoved();
  if (parent) {
    parent->children_.push_back(std::move(owned));
    if (watchers > 0) parent->followWatchedChild(object, true);
  } else {
    object.rootSlot_ = roots_.size();
    roots_.push_back(std::move(owned));
  }
  if (keepWorldPlace) {
    object.transform().setPosition(position);
    object.transform().setRotation(rotation);
    glm::vec3 parentScale{1.f};
    if (parent) {
      const glm::mat4 parentToWorld = parent->transform().localToWorld();
      parentScale = {glm::length(glm::vec3(parentToWorld[0])), glm::length(glm::vec3(parentToWorld[1])),
                     glm::length(glm::vec3(parentToWorld[2]))};
    }
    object.transform().setLocalScale(scale / glm::max(parentScale, glm::vec3(1e-12f)));
  }
  // Leaving a parent that is marked for destruction saves the object, unless it was marked itself.
  const bool markedItself = std::any_of(pendingDestroy_.begin(), pendingDestroy_.end(),
                                        [&](const Ref<SceneObject>& r) { return r.get() == &object; });
  if (!markedItself) {
    const bool doomed = parent && parent->pendingDestroy_;
    forSubtree(object, [doomed](SceneObject& o) { o.setPendingDestroy(doomed); });
  }
  if (object.live_) propagateActive(object, parent ? parent->activeInHierarchy_ : true);
  return true;
}

SceneObject* World::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  closeRootGaps();
  for (const auto* list : {&roots_, &kept_}) {
    for (const auto& root : *list) {
      if (root->name() != first) continue;
      if (SceneObject* found = root->find(rest)) return found;
    }
  }
  return nullptr;
}

const std::vector<Component*>& World::instancesOf(const TypeInfo& info) const {
  static const std::vector<Component*> none;
  closeInstanceGaps();
  auto it = instances_.find(&info);
  return it == instances_.end() ? none : it->second.instances;
}

World::BaseClasses& World::baseClasses(const void* key, bool (*derives)(Component*)) const {
  closeInstanceGaps();
  BaseClasses& known = derivesFrom_[key];
  for (; known.seen < classes_.size(); ++known.seen) known.untested.push_back(classes_[known.seen]);
  std::erase_if(known.untested, [&](const ComponentClass* c) {
    if (c->instances.empty()) return false;
    if (derives(c->instances.front())) known.matching.push_back(c);
    return true;
  });
  return known;
}

// A wave of zombies asks for the same tag one after another: the entry found last is compared before the
// tag is hashed. Entries of the map keep their addresses; the one erased is forgotten.
const World::TagList* World::taggedAs(std::string_view tag) const {
  if (lastTag_ && lastTag_->first == tag) return &lastTag_->second;
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return nullptr;
  lastTag_ = &*it;
  return &it->second;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  const TagList* list = taggedAs(tag);
  if (!list) return nullptr;
  for (SceneObject* o : list->objects) {
    if (o && o->activeInHierarchy() && !o->isPendingDestroy()) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  const TagList* list = taggedAs(tag);
  if (!list) return out;
  for (SceneObject* o : list->objects) {
    if (o && o->activeInHierarchy() && !o->isPendingDestroy()) out.push_back(o);
  }
  return out;
}

void World::tag(SceneObject& object) {
  TagList* list = taggedAs(object.tag());
  if (!list) list = &tagged_.emplace(object.tag(), TagList{}).first->second;
  object.tagSlot_ = list->objects.size();
  list->objects.push_back(&object);
}

void World::untag(SceneObject& object) {
  TagList* found = taggedAs(object.tag());
  if (!found) return;
  TagList& list = *found;
  if (object.tagSlot_ >= list.objects.size() || list.objects[object.tagSlot_] != &object) return;
  // A gap, so that a scene unload removing thousands costs no more than their count.
  list.objects[object.tagSlot_] = nullptr;
  ++list.gaps;
  if (list.gaps == list.objects.size()) {
    lastTag_ = nullptr;
    tagged_.erase(object.tag());
  } else if (list.gaps > 64 && list.gaps * 2 > list.objects.size()) {
    std::erase(list.objects, nullptr);
    for (size_t i = 0; i < list.objects.size(); ++i) list.objects[i]->tagSlot_ = i;
    list.gaps = 0;
  }
}

// ---------------------------------------------------------------- moves

void World::noteMoved(SceneObject& object) {
  object.moved_ = true;
  object.movedSlot_ = moved_.size();
  moved_.push_back(&object);
}

void World::forgetMoved(SceneObject& object) {
  SceneObject* last = moved_.back();
  moved_[object.movedSlot_] = last;
  last->movedSlot_ = object.movedSlot_;
  moved_.pop_back();
  object.moved_ = false;
}

void World::flushMoves() {
  if (moved_.empty()) return;
  movedBatch_.swap(moved_);
  ++flushes_;
  // An object keeps its mark until its own walk, so that a walk from above that comes first knows it
  // moved too (watchers change nothing, so nothing is marked during the walks).
  for (size_t i = 0; i < movedBatch_.size(); ++i) {
    if (i + kPrefetchAhead < movedBatch_.size()) {
      // The walk reads the fields from the object's mark to its parent, which lie together on a line or two.
      const SceneObject* ahead = movedBatch_[i + kPrefetchAhead];
      prefetchLines<sizeof(ahead->flushSeen_)>(&ahead->flushSeen_);
      prefetchLines<sizeof(ahead->parent_)>(&ahead->parent_);
    }
    SceneObject* o = movedBatch_[i];
    o->moved_ = false;
    tellMoved(*o, o->parent_ ? nullptr : o);
  }
  movedBatch_.clear();
}

// A zombie's bones move with it in the same frame: each object is told once per flush, a part of the
// scene told already is not walked again, and a part without place watchers is not walked at all. Below
// an object that moved by itself too, the move is not `by`'s alone; where that object's own walk came
// first, it told its part already.
void World::tellMoved(SceneObject& object, const SceneObject* by) {
  if (object.watchersBelow_ == 0 || object.flushSeen_ == flushes_) return;
  object.flushSeen_ = flushes_;
  movedBy_ = by;
  for (Component* c : object.placeWatchers_) c->onPlaceChanged();
  movedBy_ = nullptr;
  for (SceneObject* child = object.firstWatchedChild_; child; child = child->nextWatchedSibling_)
    tellMoved(*child, child->moved_ ? nullptr : by);
}

// ---------------------------------------------------------------- shared instances

SharedClaim World::claimShared(Component& component, bool keep) {
  Ref<Component>& slot = shared_[&component.typeInfo()];
  if (Component* current = slot.get(); current && current != &component) {
    if (!keep) return SharedClaim::Ordinary;
    destroy(component.object());
    return SharedClaim::Removed;
  }
  slot = &component;
  if (keep) keepAcrossLoads(component.object());
  return SharedClaim::Shared;
}

Component* World::sharedOf(const TypeInfo& info) const {
  auto it = shared_.find(&info);
  return it == shared_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- component bookkeeping

void World::registerComponent(Component& c, const TypeInfo& info) {
  c.info_ = &info;
  c.order_ = nextOrder_++;
  auto [it, added] = instances_.try_emplace(&info);
  if (added) classes_.push_back(&it->second);
  c.class_ = &it->second;
  c.instanceSlot_ = it->second.instances.size();
  it->second.instances.push_back(&c);
}

void World::closeInstanceGaps() const {
  for (ComponentClass* c : gappedClasses_) {
    auto& list = c->instances;
    const auto first = std::find(list.begin(), list.end(), nullptr);
    list.erase(std::remove(first, list.end(), nullptr), list.end());
    for (auto i = static_cast<size_t>(first - list.begin()); i < list.size(); ++i) list[i]->instanceSlot_ = i;
    c->gaps = 0;
  }
  gappedClasses_.clear();
}

void World::unregisterComponent(Component& c) {
  stopSequencesOf(c);
  if (c.watchesPlace_) {
    std::erase(c.object_->placeWatchers_, &c);
    c.object_->countWatchers(-1);
  }
  removeFromFrameList(c);
  if (c.firstFrameQueued_) {
    for (auto* list : {&firstFrameBatch_, &firstFrameQueue_}) {
      if (c.firstFrameSlot_ < list->size() && (*list)[c.firstFrameSlot_] == &c)
        (*list)[c.firstFrameSlot_] = nullptr;
    }
    c.firstFrameQueued_ = false;
  }
  ComponentClass& cls = *c.class_;
  if (c.instanceSlot_ < cls.instances.size() && cls.instances[c.instanceSlot_] == &c) {
    cls.instances[c.instanceSlot_] = nullptr;
    if (cls.gaps++ == 0) gappedClasses_.push_back(&cls);
  }
}

void World::bringToLife(SceneObject& object) {
  // First every flag, so that components being created can find each other by type; then the steps.
  forSubtree(object, [](SceneObject& o) {
    o.live_ = true;
    o.activeInHierarchy_ = (o.parent_ ? o.parent_->activeInHierarchy_ : true) && o.activeSelf_;
  });
  std::vector<Ref<SceneObject>> objects;
  collectSubtree(object, objects);
  for (auto& ref : objects) {
    SceneObject* o = ref.get();
    if (!o || !o->activeInHierarchy_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) activateComponent(*o->components_[i]);
  }
}

void World::propagateActive(SceneObject& object, bool parentActive) {
  bool nowActive = parentActive && object.activeSelf_;
  if (nowActive == object.activeInHierarchy_) return;
  std::vector<Ref<SceneObject>> changed;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    bool active =
        (o->parent_ && o != &object ? o->parent_->activeInHierarchy_ : parentActive) && o->activeSelf_;
    if (o != &object && active == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = active;
    changed.emplace_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (auto& ref : changed) {
    SceneObject* o = ref.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (nowActive) {
        if (o->activeInHierarchy_) activateComponent(c);
      } else {
        stopSequencesOf(c);
        deactivateComponent(c);
      }
    }
  }
}

void World::activateComponent(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    c.onCreate();
  }
  if (!c.enabled_ || c.activated_ || !c.object_->activeInHierarchy_) return;
  c.activated_ = true;
  c.onActivate();
  if (!c.activated_) return;
  if (c.firstFrameDone_) {
    addToFrameList(c);
  } else if (c.class_->noFirstFrame && c.class_->noFrame) {
    c.firstFrameDone_ = true;
  } else {
    queueFirstFrame(c);
  }
}

void World::deactivateComponent(Component& c) {
  if (!c.activated_) return;
  c.activated_ = false;
  removeFromFrameList(c);
  c.onDeactivate();
}

// Outside the per-frame pass, one newer than every entry (each of a wave of zombies, as its first frame
// runs) goes straight to the end while it is at hand, so that the next compaction does not read it again.
void World::addToFrameList(Component& c) {
  if (c.class_->noFrame || c.frameState_ != 0) return;
  const bool last = !framePass_ && frameAdds_.empty() &&
                    (frameList_.empty() ||
                     (frameList_.back() != kFrameGap && stepOf(frameList_.back())->order_ < c.order_));
  if (!last) {
    c.frameState_ = 1;
    frameAdds_.push_back(&c);
    return;
  }
  const bool skip = c.object_->pendingDestroy_;
  c.frameState_ = skip ? 3 : 2;
  c.frameSlot_ = frameList_.size();
  frameList_.push_back(skip ? reinterpret_cast<uintptr_t>(&c) | kSkipStep : reinterpret_cast<uintptr_t>(&c));
}

void World::removeFromFrameList(Component& c) {
  if (c.frameState_ == 1) {
    std::erase(frameAdds_, &c);
  } else if (c.frameState_ >= 2) {
    frameList_[c.frameSlot_] = kFrameGap;
    frameListDirty_ = true;
  }
  c.frameState_ = 0;
}

void World::dropFirstFrameStep(Component& c) {
  c.class_->noFirstFrame = true;
}

void World::dropFrameStep(Component& c) {
  c.class_->noFrame = true;
  removeFromFrameList(c);
}

// A component still joining the list takes its mark when it joins.
void World::skipFrameStep(Component& c, bool skip) {
  if (c.frameState_ < 2) return;
  const uintptr_t entry = reinterpret_cast<uintptr_t>(&c);
  frameList_[c.frameSlot_] = skip ? entry | kSkipStep : entry;
  c.frameState_ = skip ? 3 : 2;
}

// Only the entries from the first that changed place are renumbered: components join mostly at the end
// (the newest), in the order they were made.
void World::compactFrameList() {
  size_t from = frameList_.size();
  if (frameListDirty_) {
    from =
        static_cast<size_t>(std::find(frameList_.begin(), frameList_.end(), kFrameGap) - frameList_.begin());
    frameList_.erase(
        std::remove(frameList_.begin() + static_cast<std::ptrdiff_t>(from), frameList_.end(), kFrameGap),
        frameList_.end());
  }
  if (!frameAdds_.empty()) {
    auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    if (!std::is_sorted(frameAdds_.begin(), frameAdds_.end(), byOrder))
      std::sort(frameAdds_.begin(), frameAdds_.end(), byOrder);
    auto before = [](uintptr_t a, uintptr_t b) { return stepOf(a)->order_ < stepOf(b)->order_; };
    const auto mid = frameList_.begin() + static_cast<std::ptrdiff_t>(frameList_.size());
    const uintptr_t first = reinterpret_cast<uintptr_t>(frameAdds_.front());
    // The first entry that a newcomer goes before.
    from = std::min(from, static_cast<size_t>(std::upper_bound(frameList_.begin(), mid, first, before) -
                                              frameList_.begin()));
    const size_t old = frameList_.size();
    for (Component* c : frameAdds_) {
      const uintptr_t entry = reinterpret_cast<uintptr_t>(c);
      frameList_.push_back(c->object_->pendingDestroy_ ? entry | kSkipStep : entry);
    }
    if (from < old) {
      std::inplace_merge(frameList_.begin() + static_cast<std::ptrdiff_t>(from),
                         frameList_.begin() + static_cast<std::ptrdiff_t>(old), frameList_.end(), before);
    }
    frameAdds_.clear();
  }
  for (size_t i = from; i < frameList_.size(); ++i) {
    Component* c = stepOf(frameList_[i]);
    c->frameState_ = (frameList_[i] & kSkipStep) ? 3 : 2;
    c->frameSlot_ = i;
  }
  frameListDirty_ = false;
}

void World::queueFirstFrame(Component& c) {
  if (c.firstFrameQueued_) return;
  c.firstFrameQueued_ = true;
  c.firstFrameSlot_ = firstFrameQueue_.size();
  firstFrameQueue_.push_back(&c);
}

// ---------------------------------------------------------------- destruction

void World::markPendingDestroy(SceneObject& object) {
  if (object.pendingDestroy_) return;
  forSubtree(object, [](SceneObject& o) { o.setPendingDestroy(true); });
  pendingDestroy_.emplace_back(&object);
}

std::unique_ptr<SceneObject> World::detach(SceneObject& object) {
  // Found at the place a root was given, or looked for from both ends at once: a level's teardown destroys
  // its roots from the back, a cleared wave of zombies goes oldest first.
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list, bool gap) -> std::unique_ptr<SceneObject> {
    size_t at = object.rootSlot_;
    if (at >= list.size() || list[at].get() != &object) {
      at = list.size();
      for (size_t front = 0, back = list.size(); front < back && at == list.size(); ++front) {
        --back;
        if (list[front].get() == &object) {
          at = front;
        } else if (list[back].get() == &object) {
          at = back;
        }
      }
      if (at == list.size()) return nullptr;
    }
    auto owned = std::move(list[at]);
    if (gap) {
      rootGaps_ = true;
    } else {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return owned;
  };

  if (object.parent_) {
    if (object.watchersBelow_ > 0) object.parent_->followWatchedChild(object, false);
    return take(object.parent_->children_, false);
  }
  if (auto owned = take(roots_, sweeping_ > 0)) return owned;
  return take(kept_, sweeping_ > 0);
}

void World::destroyAll(std::vector<std::unique_ptr<SceneObject>>& list) {
  while (!list.empty()) {
    if (SceneObject* last = list.back().get()) {
      destroyNow(*last);
    } else {
      list.pop_back();
    }
  }
}

void World::closeRootGaps() const {
  if (!rootGaps_) return;
  for (auto* list : {&roots_, &kept_}) {
    std::erase(*list, nullptr);
    for (size_t i = 0; i < list->size(); ++i) (*list)[i]->rootSlot_ = i;
  }
  rootGaps_ = false;
}

void World::destroyNow(SceneObject& object) {
  if (object.destroying_) return;  // a destruction step asked again
  std::vector<Ref<SceneObject>> subtree;
  collectSubtree(object, subtree);
  Ref<SceneObject> self(&object);
  forSubtree(object, [](SceneObject& o) {
    o.setPendingDestroy(true);
    o.destroying_ = true;
  });
  for (auto& ref : subtree) {
    SceneObject* o = ref.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      stopSequencesOf(c);
      deactivateComponent(c);
    }
  }
  for (auto& ref : subtree) {
    SceneObject* o = ref.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.created_) c.onDestroy();
    }
  }
  if (!self) return;  // a destruction step destroyed it already
  std::unique_ptr<SceneObject> owned = detach(object);
  for (auto& ref : subtree) {
    if (SceneObject* o = ref.get()) {
      for (auto& c : o->components_) unregisterComponent(*c);
    }
  }
  owned.reset();
}

// ---------------------------------------------------------------- frames

void World::step() {
  step(config_.fixedStepNs);
}

// Most phases have nothing to do in most frames: each is asked here, in a test of its own list, before
// any call, so that a frame of a few components costs little more than their steps.
void World::step(int64_t realDeltaNs) {
  time_.advance(realDeltaNs);
  for (size_t i = 0; i < services_.size(); ++i) services_[i].service->onFrameStart(*this);
  // Closed before the first-frame steps too, so that a wave joining the list after the last frame's
  // leavers joins at its final places.
  if (frameListDirty_ || !frameAdds_.empty()) compactFrameList();
  if (!firstFrameQueue_.empty()) runFirstFrames();
  if (frameListDirty_ || !frameAdds_.empty()) compactFrameList();
  // The per-frame pass. The list keeps its storage during the pass: components leaving it leave a gap,
  // joining ones wait in frameAdds_, and whether to skip an entry is written in the entry itself, so the
  // pass reads each component only to call it.
  const uintptr_t* list = frameList_.data();
  const size_t count = frameList_.size();
  framePass_ = true;
  const auto stepEntry = [](uintptr_t entry) {
    if (!(entry & kSkipStep)) reinterpret_cast<Component*>(entry)->onFrame();
  };
  size_t i = 0;
  for (; i + kPrefetchAhead < count; ++i) {
    // Only the line the call itself reads (the component's type), so a frame of a few cached components
    // pays next to nothing for it.
    prefetchLines<64>(reinterpret_cast<const void*>(list[i + kPrefetchAhead]));
    stepEntry(list[i]);
  }
  for (; i < count; ++i) stepEntry(list[i]);
  framePass_ = false;
  if (!sequences_.empty()) resumeSequences();
  if (!calls_.empty()) runDueCalls();
  if (!timedRemovals_.empty()) runTimedRemovals();
  if (!pendingDestroy_.empty()) destroyMarked();
  if (pendingLoad_ || asyncLoad_) advanceLoads();
  // Between frames: the store moves its log into the file when it has grown.
  prefs_->checkpointIfDue();
}

void World::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

void World::runFor(double seconds) {
  auto frames =
      static_cast<int64_t>(std::ceil(Time::toNs(seconds) / static_cast<double>(config_.fixedStepNs) - 1e-9));
  for (int64_t i = 0; i < frames; ++i) step();
}

// Those queued during the pass wait for the next frame; one destroyed during it leaves a gap in the batch.
void World::runFirstFrames() {
  firstFrameBatch_.swap(firstFrameQueue_);
  for (size_t i = 0; i < firstFrameBatch_.size(); ++i) {
    prefetchAhead<256>(firstFrameBatch_, i);  // a component's bookkeeping and its first fields
    Component* c = firstFrameBatch_[i];
    if (!c) continue;
    c->firstFrameQueued_ = false;
    if (c->firstFrameDone_ || !c->activated_ || c->object_->pendingDestroy_) continue;
    c->firstFrameDone_ = true;
    c->onFirstFrame();
    if (c->activated_) addToFrameList(*c);
  }
  firstFrameBatch_.clear();
}

void World::runTimedRemovals() {
  const int64_t now = time_.scaledNs();
  std::vector<Ref<SceneObject>> due;
  std::erase_if(timedRemovals_, [&](TimedRemoval& r) {
    if (!r.object) return true;
    if (r.dueNs > now) return false;
    due.push_back(r.object);
    return true;
  });
  for (auto& ref : due) {
    if (SceneObject* o = ref.get()) markPendingDestroy(*o);
  }
}

void World::destroyMarked() {
  ++sweeping_;
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<SceneObject>> batch;
    batch.swap(pendingDestroy_);
    for (auto& ref : batch) {
      if (SceneObject* o = ref.get()) destroyNow(*o);
    }
  }
  --sweeping_;
  closeRootGaps();
}

// ---------------------------------------------------------------- delayed calls

bool World::callLater(Component& owner, std::string_view op, double seconds, Arg arg) {
  const OpInfo* info = owner.typeInfo().op(op);
  if (!info) {
    log_.errorf("{} has no operation {} to call later", owner.typeName(), op);
    return false;
  }
  auto converted = convertArg(arg, info->arg);
  if (!converted) {
    log_.errorf("{}.{} cannot take the argument '{}'", owner.typeName(), op, formatArg(arg));
    return false;
  }
  const int64_t due = Time::after(time_.scaledNs(), seconds);
  calls_.emplace(CallKey{due, nextCall_++}, Call{&owner, owner.lifeToken(), info, std::move(*converted)});
  return true;
}

void World::cancelCalls(const Component& owner, std::string_view op) {
  std::erase_if(calls_,
                [&](const auto& kv) { return kv.second.owner == &owner && kv.second.op->name == op; });
}

void World::cancelAllCalls(const Component& owner) {
  std::erase_if(calls_, [&](const auto& kv) { return kv.second.owner == &owner; });
}

bool World::hasPendingCall(const Component& owner, std::string_view op) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const auto& kv) {
    return kv.second.owner == &owner && !kv.second.life.expired() && kv.second.op->name == op;
  });
}

void World::runDueCalls() {
  const int64_t now = time_.scaledNs();
  if (calls_.begin()->first.first > now) return;
  const uint64_t limit = nextCall_;  // calls made during this pass wait for the next frame
  std::vector<CallKey> due;
  for (const auto& [key, call] : calls_) {
    if (key.first > now) break;
    if (key.second < limit) due.push_back(key);
  }
  for (const CallKey& key : due) {
    auto it = calls_.find(key);
    if (it == calls_.end()) continue;  // cancelled by an earlier call of this pass
    Call call = std::move(it->second);
    calls_.erase(it);
    if (call.life.expired()) continue;
    call.op->invoke(*call.owner, call.arg);
  }
}

// ---------------------------------------------------------------- sequences

SequenceId World::startSequence(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return 0;
  Sequence::Handle handle = sequence.release();
  if (!owner.object().activeInHierarchy() || owner.object().isPendingDestroy()) {
    log_.errorf("{} cannot start a sequence: its object {} is inactive", owner.typeName(),
                owner.object().path());
    handle.destroy();
    return 0;
  }
  handle.promise().world = this;
  handle.promise().owner = &owner;
  std::unique_ptr<SequenceEntry> entry;
  if (spareEntries_.empty()) {
    entry = std::make_unique<SequenceEntry>();
  } else {
    entry = std::move(spareEntries_.back());
    spareEntries_.pop_back();
  }
  entry->id = nextSequence_++;
  entry->owner = &owner;
  entry->life = owner.lifeToken();
  entry->handle = handle;
  SequenceEntry& e = *entry;
  sequences_.push_back(std::move(entry));
  if (SequenceEntry* first = owner.sequences_) {
    first->lastOfOwner->nextOfOwner = &e;
    first->lastOfOwner = &e;
  } else {
    owner.sequences_ = &e;
    e.lastOfOwner = &e;
  }
  resume(e);
  return e.id;
}

bool World::resume(SequenceEntry& e) {
  SequenceEntry* outer = runningSequence_;
  runningSequence_ = &e;
  e.running = true;
  e.handle.resume();
  e.running = false;
  runningSequence_ = outer;
  const bool finished = e.handle.done();
  if (!finished) e.waitFrame = e.handle.promise().wait.sinceFrame;
  if (finished || e.stopped) {
    endSequence(e);
    if (e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  if (finished) {
    // A parent awaiting this sequence goes on in the same frame.
    for (size_t i = 0; i < sequences_.size(); ++i) {
      SequenceEntry& p = *sequences_[i];
      if (!p.stopped && p.handle && !p.running && p.handle.promise().wait.kind == Wait::Kind::Child &&
          p.handle.promise().wait.child == e.id) {
        resume(p);
        break;
      }
    }
  }
  return finished;
}

void World::endSequence(SequenceEntry& e) {
  if (e.stopped) return;
  e.stopped = true;
  ++stoppedSequences_;
  unlinkFromOwner(e);
  if (!e.running && e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
}

void World::unlinkFromOwner(SequenceEntry& e) {
  // The entries of a component that is gone went with it: nothing links to this one any more.
  if (e.life.expired()) {
    e.nextOfOwner = e.lastOfOwner = nullptr;
    return;
  }
  SequenceEntry*& first = e.owner->sequences_;
  SequenceEntry* before = nullptr;
  for (SequenceEntry* at = first; at != &e; at = at->nextOfOwner) {
    if (!at) return;
    before = at;
  }
  SequenceEntry* last = first->lastOfOwner;
  if (before) {
    before->nextOfOwner = e.nextOfOwner;
    if (last == &e) first->lastOfOwner = before;
  } else if ((first = e.nextOfOwner)) {
    first->lastOfOwner = last;
  }
  e.nextOfOwner = nullptr;
  e.lastOfOwner = nullptr;
}

void World::stopSequence(SequenceId id) {
  for (auto& e : sequences_) {
    if (e->id == id && !e->stopped) {
      endSequence(*e);
      break;
    }
  }
  if (!resuming_ && !runningSequence_) reapSome();
}

void World::stopSequencesOf(const Component& owner) {
  if (!owner.sequences_) return;
  // Those running now; any that stopping them starts is left to run.
  std::vector<SequenceEntry*> entries;
  for (SequenceEntry* e = owner.sequences_; e; e = e->nextOfOwner) entries.push_back(e);
  for (SequenceEntry* e : entries) endSequence(*e);
  if (!resuming_ && !runningSequence_) reapSome();
}

bool World::isSequenceRunning(SequenceId id) const {
  for (const auto& e : sequences_) {
    if (e->id == id) return !e->stopped && e->handle && !e->life.expired();
  }
  return false;
}

size_t World::runningSequenceCount() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                           [](const auto& e) { return !e->stopped && e->handle; }));
}

void World::resumeSequences() {
  resuming_ = true;
  const size_t count = sequences_.size();
  const uint64_t frame = time_.frame();
  for (size_t i = 0; i < count; ++i) {
    SequenceEntry& e = *sequences_[i];
    if (e.stopped || !e.handle || e.running) continue;
    if (e.life.expired()) {
      endSequence(e);
      continue;
    }
    if (e.waitFrame >= frame) continue;
    const Wait& w = e.handle.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case Wait::Kind::Frame:
        ready = true;
        break;
      case Wait::Kind::Scaled:
        ready = time_.scaledNs() >= w.untilNs;
        break;
      case Wait::Kind::Real:
        ready = time_.realNs() >= w.untilNs;
        break;
      case Wait::Kind::Until:
        ready = !w.predicate || w.predicate();
        break;
      case Wait::Kind::Child:
        ready = !isSequenceRunning(w.child);
        break;
    }
    if (ready && !e.stopped && e.handle) resume(e);
  }
  resuming_ = false;
  if (stoppedSequences_ != 0) reapSequences();
}

void World::reapSequences() {
  // The entries swept wait, emptied, for the next sequences to start: the next wave's take no allocation.
  const size_t before = sequences_.size();
  size_t kept = 0;
  for (auto& e : sequences_) {
    if (e->stopped && !e->handle && !e->running) {
      *e = SequenceEntry{};
      spareEntries_.push_back(std::move(e));
    } else {
      sequences_[kept++] = std::move(e);
    }
  }
  sequences_.resize(kept);
  stoppedSequences_ -= before - kept;
}

// A level left with a thousand zombies stops a thousand sequences: each stop costs its own, and the list
// is swept once the stopped ones are half of it.
void World::reapSome() {
  if (stoppedSequences_ >= 64 && stoppedSequences_ * 2 >= sequences_.size()) reapSequences();
}

// ---------------------------------------------------------------- scenes

bool World::requestLoad(const SceneInfo* scene, std::string_view what) {
  if (!scene) {
    log_.errorf("no scene {} to load", what);
    return false;
  }
  if (asyncLoad_) {
    log_.warningf("loading {} replaces the background load of {}", scene->name, asyncLoad_->sceneName());
    asyncLoad_.reset();
    asyncScene_.reset();
  }
  pendingLoad_ = *scene;
  return true;
}

bool World::load(int index) {
  return requestLoad(scenes_.byIndex(index), std::to_string(index));
}
bool World::load(std::string_view name) {
  return requestLoad(scenes_.byName(name), name);
}

bool World::loadNow(int index) {
  const SceneInfo* scene = scenes_.byIndex(index);
  if (!scene) {
    log_.errorf("no scene {} to load", index);
    return false;
  }
  SceneInfo copy = *scene;
  switchScene(copy);
  return true;
}

bool World::loadNow(std::string_view name) {
  const SceneInfo* scene = scenes_.byName(name);
  if (!scene) {
    log_.errorf("no scene {} to load", name);
    return false;
  }
  SceneInfo copy = *scene;
  switchScene(copy);
  return true;
}

std::shared_ptr<AsyncLoad> World::loadAsync(std::string_view name) {
  const SceneInfo* scene = scenes_.byName(name);
  auto handle = std::make_shared<AsyncLoad>();
  handle->scene_ = std::string(name);
  if (!scene) {
    log_.errorf("no scene {} to load", name);
    return handle;  // never completes, like a load of a scene that is not in the build
  }
  asyncLoad_ = handle;
  asyncScene_ = *scene;
  handle->startedRealNs_ = time_.realNs();
  return handle;
}

std::shared_ptr<AsyncLoad> World::loadAsync(int index) {
  const SceneInfo* scene = scenes_.byIndex(index);
  if (!scene) {
    log_.errorf("no scene {} to load", index);
    auto handle = std::make_shared<AsyncLoad>();
    handle->scene_ = std::to_string(index);
    return handle;
  }
  return loadAsync(scene->name);
}

void World::advanceLoads() {
  if (pendingLoad_) {
    SceneInfo scene = std::move(*pendingLoad_);
    pendingLoad_.reset();
    switchScene(scene);
    return;
  }
  if (!asyncLoad_) return;
  const double elapsed = Time::toSeconds(time_.realNs() - asyncLoad_->startedRealNs_);
  const double share = config_.asyncLoadSeconds > 0 ? elapsed / config_.asyncLoadSeconds : 1.0;
  asyncLoad_->progress_ = static_cast<float>(std::min(0.9, 0.9 * share));
  if (share < 1.0 || !asyncLoad_->allowActivation) return;
  auto handle = std::move(asyncLoad_);
  SceneInfo scene = std::move(*asyncScene_);
  asyncScene_.reset();
  switchScene(scene);
  handle->progress_ = 1.f;
  handle->done_ = true;
}

void World::switchScene(const SceneInfo& scene) {
  // A scene load is a quiet moment for the store.
  prefs_->checkpoint();
  for (size_t i = 0; i < services_.size(); ++i) services_[i].service->onSceneUnload(*this);
  destroyAll(roots_);
  std::erase_if(timedRemovals_, [](const TimedRemoval& r) { return !r.object; });
  current_ = SceneInfo{scene.index, scene.name, {}};
  ++building_;
  scene.build(*this);
  --building_;
  std::vector<Ref<SceneObject>> fresh;
  for (auto& root : roots_) fresh.emplace_back(root.get());
  for (auto& ref : fresh) {
    if (SceneObject* root = ref.get(); root && !root->live_) bringToLife(*root);
  }
}

}  // namespace engine
