#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

namespace engine {

// Base of everything a Ref can point at: carries a token that dies with the object, so that a Ref taken
// earlier reads as empty once its target is gone instead of dangling.
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() = default;

  std::weak_ptr<const char> lifeToken() const { return life_; }

 private:
  std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

// A handle to a scene object or component that may be destroyed while the handle is kept. It answers
// nullptr once the target is destroyed; destroying nothing or calling through an empty Ref is the caller's
// check, which `if (auto* p = ref.get())` makes explicit.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}           // NOLINT(google-explicit-constructor): reads like a null pointer
  Ref(T* target) : ptr_(target) {  // NOLINT(google-explicit-constructor): handles are taken from pointers
    if (target) life_ = target->lifeToken();
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
  template <typename U>
  requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}  // NOLINT(google-explicit-constructor)

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace engine
