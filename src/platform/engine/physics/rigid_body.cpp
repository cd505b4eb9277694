#include "platform/engine/physics/rigid_body.h"

#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics.h"

namespace engine {

void RigidBody::onCreate() {
  // The physics moves bodies in its frame hook, so it must exist even in a scene without colliders.
  world().service<Physics>().bodyAdded(object());
}

void RigidBody::describe(Describe<RigidBody>& d) {
  d.field("isKinematic", &RigidBody::isKinematic).field("useGravity", &RigidBody::useGravity);
  d.field("velocity", &RigidBody::velocity);
}

}  // namespace engine
