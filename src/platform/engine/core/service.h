#pragma once

namespace engine {

class World;

// A platform service that lives with the world across scene loads (physics, simulated ad networks, web
// requests). Its frame hook runs in the contacts phase, right after time advances, so that whatever it
// delivers (trigger contacts, network events) reaches components on the main thread, never inside the
// call that caused it.
class Service {
 public:
  virtual ~Service() = default;
  virtual void onFrameStart(World& /*world*/) {}
  // Called before the objects of the running scene are destroyed by a scene load.
  virtual void onSceneUnload(World& /*world*/) {}
};

}  // namespace engine
