#pragma once

// The small effect packages: map markers drawn under the map's container, the attention tween, the screen
// blood amount, projectile effects with their camera shake, and the mesh explosion.

#include "platform/packages/attention_tween.h"
#include "platform/packages/map_marker.h"
#include "platform/packages/mesh_explosion.h"
#include "platform/packages/projectile_effects.h"
#include "platform/packages/screen_blood.h"
