#pragma once

#include <memory>
#include <utility>

#include "platform/android/java_bridge.h"
#include "platform/engine/core/service.h"

namespace engine {
class World;
}

namespace android {

// Holds the world's Java bridge: none on the desktop, the engine's own in an Android build, a fake in
// tests.
class JavaBridgeHost final : public engine::Service {
 public:
  explicit JavaBridgeHost(engine::World& /*world*/) {}
  const std::shared_ptr<JavaBridge>& bridge() const { return bridge_; }
  void setBridge(std::shared_ptr<JavaBridge> bridge) { bridge_ = std::move(bridge); }

 private:
  std::shared_ptr<JavaBridge> bridge_;
};

}  // namespace android
