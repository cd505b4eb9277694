#pragma once

// The character-shooter layer: the player character and his health, the shooter manager and input,
// weapons, the ammunition store, equip slots, camera look, the input-device manager, projectiles, the
// touch controls, and the hooks through which a game extends them.

#include "platform/shooter/ammo_store.h"
#include "platform/shooter/camera_look.h"
#include "platform/shooter/equip.h"
#include "platform/shooter/hooks.h"
#include "platform/shooter/input_device_manager.h"
#include "platform/shooter/player_builder.h"
#include "platform/shooter/player_character.h"
#include "platform/shooter/projectile.h"
#include "platform/shooter/shooter_input.h"
#include "platform/shooter/shooter_manager.h"
#include "platform/shooter/touch_controls.h"
#include "platform/shooter/weapon.h"
