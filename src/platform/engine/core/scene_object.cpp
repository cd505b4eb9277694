/*
 * Keeps one object's place in the scene tree and hands what concerns the whole scene to World: tag
 * lists, activation, reparenting and the list of moved objects. A change of place goes from the
 * transform through noteMoved to that list, and a later World::flushMoves tells the watching
 * components. The flush follows the sibling links that countWatchers and followWatchedChild keep
 * in step with the watcher counts.
 */
#include "platform/engine/core/scene_object.h"

#include "platform/engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name, SceneObject* parent)
    : world_(world), name_(std::move(name)), parent_(parent), transform_(*this) {
  world_.tag(*this);
}

SceneObject::~SceneObject() {
  world_.untag(*this);
  // The moved list holds plain pointers, so an entry left behind would dangle at the next flush.
  if (moved_) world_.forgetMoved(*this);
}

// Only watchers hear of a move: one that starts watching later finds the place as it is then. So a zombie
// put in place before its parts come to life costs the move flush nothing.
void SceneObject::noteMoved() {
  // Needed even without watchers: Transform::refresh rebuilds the world place only on this mark or
  // a newer parent version.
  transform_.noteChanged();
  if (!moved_ && watchersBelow_ > 0) world_.noteMoved(*this);
}

void SceneObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // untag finds the list by the current tag, so it must run before tag_ changes.
  world_.untag(*this);
  tag_ = std::move(tag);
  world_.tag(*this);
}

void SceneObject::setPendingDestroy(bool pending) {
  if (pending == pendingDestroy_) return;
  pendingDestroy_ = pending;
  for (size_t i = 0; i < components_.size(); ++i) world_.skipFrameStep(*components_[i], pending);
}

void SceneObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  // Before that only the flag is stored; World::bringToLife works out the activity from it.
  if (!live_) return;
  world_.propagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject& SceneObject::createChild(std::string name) {
  children_.push_back(std::make_unique<SceneObject>(world_, std::move(name), this));
  SceneObject& child = *children_.back();
  if (live_ && world_.building_ == 0) {
    child.live_ = true;
    child.activeInHierarchy_ = activeInHierarchy_ && child.activeSelf_;
  }
  return child;
}

// An empty path gives this object itself, which World::find relies on for a bare root name. "a/b"
// looks for "a", then "b" below it; among children of equal name the first wins, without
// backtracking.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (const auto& child : at->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool SceneObject::setParent(SceneObject* parent, bool keepWorldPlace) {
  return world_.reparent(*this, parent, keepWorldPlace);
}

void SceneObject::countWatchers(std::ptrdiff_t change) {
  for (SceneObject* at = this; at; at = at->parent_) {
    const bool had = at->watchersBelow_ > 0;
    at->watchersBelow_ = static_cast<uint32_t>(static_cast<std::ptrdiff_t>(at->watchersBelow_) + change);
    // Only a crossing of zero alters the parent's links: 0 to 1 links the object in, 1 to 2
    // changes nothing.
    if (at->parent_ && had != (at->watchersBelow_ > 0)) at->parent_->followWatchedChild(*at, !had);
  }
}

// The place among the watched children is found from the pointers of children_ and of the watched
// children alone, without reading the others.
void SceneObject::followWatchedChild(SceneObject& child, bool watched) {
  SceneObject** link = &firstWatchedChild_;
  if (watched) {
    for (const auto& c : children_) {
      if (c.get() == &child) break;
      // With a and c linked and b joining between them, link ends at a's next pointer, so b takes
      // c as its next.
      if (*link == c.get()) link = &c->nextWatchedSibling_;
    }
    child.nextWatchedSibling_ = *link;
    *link = &child;
    return;
  }
  while (*link && *link != &child) link = &(*link)->nextWatchedSibling_;
  if (*link) *link = child.nextWatchedSibling_;
  child.nextWatchedSibling_ = nullptr;
}

SceneObject& SceneObject::root() {
  SceneObject* at = this;
  while (at->parent_) at = at->parent_;
  return *at;
}

void SceneObject::attach(std::unique_ptr<Component> component, const TypeInfo& info) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  world_.registerComponent(c, info);
  // Otherwise onCreate waits until the object first becomes active.
  if (live_ && activeInHierarchy_) world_.activateComponent(c);
}

}  // namespace engine
