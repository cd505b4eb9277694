#pragma once

// The one header game code includes to reach the engine. The engine is a set of services, a folder each:
//
//   core/        the world and its frame loop, scene objects and their transforms, components and their
//                describe tables of operations and fields, time, delayed calls, sequences, scenes and
//                loading, log, weak references, the world's random generator, services, the camera
//   physics/     colliders, rigid bodies, ray, line and sphere queries, trigger contacts
//   navigation/  the walkable grid made from a level map and the agents that move over it
//   animation/   animation controllers: parameters, layer weights, clip events
//   ui/          widgets on the 1280x720 canvas: labels, pictures, buttons, sliders, inputs, scroll views;
//                pointer presses and drags delivered to the object under the pointer; a bar's fill animation
//   audio/       audio sources and the listener's volume
//   store/       the player-settings store on SQLite, and the lock that keeps one game per profile
//   app/         application services: URL opening, identifier, platform, reachability, quality levels
//   web/         web GET requests advanced once per frame, with a timeout and a limit on the answer

#include "platform/engine/animation/animation.h"
#include "platform/engine/app/app_services.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/camera.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/describe.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/scenes.h"
#include "platform/engine/core/sequence.h"
#include "platform/engine/core/service.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_agent.h"
#include "platform/engine/navigation/nav_grid.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/profile_lock.h"
#include "platform/engine/ui/fill_animation.h"
#include "platform/engine/ui/pointer.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/web/web.h"
