#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/describe.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"

namespace engine {

class World;

// An object of a scene: a name, a tag, an own active flag, a transform, children and components.
// Created only through the world (World::createObject, SceneObject::createChild, templates).
class SceneObject : public Tracked {
 public:
  SceneObject(World& world, std::string name, SceneObject* parent);
  ~SceneObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  // The world's tag index follows the new tag at once.
  void setTag(std::string tag);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing an object runs the activation steps of it and its newly active children; hiding one runs
  // their deactivation steps and ends their sequences (delayed calls go on).
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  // Moves this object (with its components and children) under `parent`, or to the roots of the running
  // scene when nullptr. With `keepWorldPlace` its position, rotation and scale in the world stay as they
  // were. Its activity follows the new parent. Refused with an error line under itself or a descendant.
  bool setParent(SceneObject* parent, bool keepWorldPlace = true);
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject& createChild(std::string name);
  // A descendant by a path of child names separated by '/'; nullptr when there is none.
  SceneObject* find(std::string_view path) const;
  // Names from the root down, separated by '/'.
  std::string path() const;
  SceneObject& root();

  bool isPendingDestroy() const { return pendingDestroy_; }

  // Its transform changed: it and everything under it stand somewhere else in the world. The world passes
  // this on to the components that watch their place, once, when a service asks (World::flushMoves).
  void noteMoved();
  // Components on this object and everything under it that watch their place: a move flush passes over a
  // part of the scene that has none (a zombie's health bar, its effects).
  size_t placeWatchersBelow() const { return watchersBelow_; }

  template <typename T, typename... Args>
  T& add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), typeInfo<T>());
    return ref;
  }

  // A class that nothing derives from (final) is found by its type record alone, without a cast.
  template <typename T>
  T* get() const {
    if constexpr (std::is_final_v<T>) {
      const TypeInfo* info = &typeInfo<T>();
      for (const auto& c : components_) {
        if (c->info_ == info) return static_cast<T*>(c.get());
      }
    } else {
      for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    }
    return nullptr;
  }

  // This object's component of type T or else the first one among its descendants (depth first).
  template <typename T>
  T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = get<T>()) return t;
    for (const auto& child : children_) {
      if (auto* t = child->getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <typename T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;

  template <typename T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->collect<T>(out, includeInactive);
  }

  void attach(std::unique_ptr<Component> component, const TypeInfo& info);
  // Adds `change` to the watcher count of this object and of every object above it.
  void countWatchers(std::ptrdiff_t change);
  // `child` has gained its first watcher below it (or lost its last one): links it in (or out).
  void followWatchedChild(SceneObject& child, bool watched);
  // Also marks the components' entries in the world's per-frame list, so that the pass reads nothing but
  // the list to know whom it skips.
  void setPendingDestroy(bool pending);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world once the object is live
  bool live_ = false;               // lifecycle steps run (false while a scene or template is being built)
  bool pendingDestroy_ = false;
  bool destroying_ = false;
  size_t tagSlot_ = 0;   // place in the world's list of objects with this tag
  size_t rootSlot_ = 0;  // place in the world's list of roots when a root (a hint, checked before use)
  size_t movedSlot_ = 0;
  uint64_t flushSeen_ = 0;      // the world's flush of moves that last told this object
  uint32_t watchersBelow_ = 0;  // placeWatchers_ of this object and all under it
  // In the world's list of moved objects, at movedSlot_; beside what a move flush reads of each object.
  bool moved_ = false;
  // The children with watchers below them, linked in the order of children_: a move flush walks these
  // alone and reads nothing of the others (a zombie's health bar, its effects).
  SceneObject* firstWatchedChild_ = nullptr;
  SceneObject* nextWatchedSibling_ = nullptr;
  std::vector<Component*> placeWatchers_;  // components told when this object's place changes
  SceneObject* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
