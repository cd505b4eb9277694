#pragma once

#include <array>
#include <string_view>

#include "platform/frontend/pixmap.h"

namespace frontend {

// The procedural textures of the 3D view, one layer each of the renderer's texture array. Each covers
// kSurfaceMetres x kSurfaceMetres of a face and repeats.
enum class Surface : int { Plain = -1, Brick = 0, Sand, Road, Sandstone, Grass, Count };

inline constexpr int kSurfaceSize = 256;
inline constexpr float kSurfaceMetres = 4.f;

// The texture of one surface, kSurfaceSize square.
Pixmap makeSurface(Surface surface);

}  // namespace frontend
