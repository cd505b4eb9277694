#pragma once

// What game code includes to reach the engine: scene objects and components, the world and its frame
// loop, time, delayed calls and sequences, scenes, UI widgets, audio, the player-settings store, log,
// application services, the world's random generator, physics, camera, navigation and animation.

#include "platform/engine/animation.h"
#include "platform/engine/app_services.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/component.h"
#include "platform/engine/describe.h"
#include "platform/engine/log.h"
#include "platform/engine/nav_agent.h"
#include "platform/engine/nav_grid.h"
#include "platform/engine/physics.h"
#include "platform/engine/prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/engine/rigid_body.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/sequence.h"
#include "platform/engine/service.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
