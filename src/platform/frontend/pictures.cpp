/*
 * Draws each picture from signed distances: a shape function gives a negative value inside, paint
 * turns it into edge coverage, and the colour is blended over what is already there. The order of
 * the paint and fill calls is therefore the order of the layers, the last on top. makePicture
 * chooses the drawing from the id, and the first test that matches wins. Coordinates are pixels
 * with y growing downwards.
 */
#include "platform/frontend/pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace frontend {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = 3.14159265f;

// Signed distance (pixels) from p to a rounded box centred at c with half size h and corner radius r.
float roundedBox(vec2 p, vec2 c, vec2 h, float r) {
  // Folds the plane into one quadrant and measures from the corner's centre. With h = (10, 10) and
  // r = 4, a point 12 to the right of c has q = (6, -6) and gets 6 + 0 - 4 = 2, outside; c itself
  // gets 0 - 6 - 4 = -10.
  const vec2 q = glm::abs(p - c) - h + vec2(r);
  return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float circle(vec2 p, vec2 c, float r) {
  return glm::length(p - c) - r;
}

// Share of a pixel that is covered, from the distance at its centre: full at -0.5, half at 0, none
// at 0.5. This makes a soft edge one pixel wide, provided the distance is in pixels.
float coverage(float distance) {
  return std::clamp(0.5f - distance, 0.f, 1.f);
}

// Paints every pixel where `distance` is inside with `colour(p)`, smoothing the edge.
void paint(Pixmap& pm, const std::function<float(vec2)>& distance, const std::function<vec4(vec2)>& colour) {
  for (int y = 0; y < pm.height; ++y) {
    for (int x = 0; x < pm.width; ++x) {
      const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float c = coverage(distance(p));
      // Leaves before asking for a colour, so `colour` runs only for pixels the shape touches.
      if (c <= 0.f) continue;
      vec4 col = colour(p);
      col.a *= c;
      pm.blend(x, y, col);
    }
  }
}

void fill(Pixmap& pm, const std::function<float(vec2)>& distance, vec4 colour) {
  paint(pm, distance, [colour](vec2) { return colour; });
}

// A rounded box with a border and a vertical gradient from `top` to `bottom`.
Pixmap framed(int w, int h, float radius, float border, vec4 edge, vec4 top, vec4 bottom) {
  Pixmap pm(w, h);
  const vec2 c(w / 2.f, h / 2.f);
  // One pixel stays clear on each side so that the smoothed edge is not cut off by the picture's
  // bounds.
  const vec2 half(w / 2.f - 1.f, h / 2.f - 1.f);
  fill(
      pm, [&](vec2 p) { return roundedBox(p, c, half, radius); }, edge);
  // Shrinking the box by `border` leaves a ring of the edge colour. The radius shrinks as well to
  // keep the ring even round the corners, but not below 1. The edge colour lies under the whole
  // box, so a translucent gradient lets a little of it through.
  paint(
      pm, [&](vec2 p) { return roundedBox(p, c, half - vec2(border), std::max(1.f, radius - border)); },
      [&](vec2 p) { return glm::mix(top, bottom, p.y / static_cast<float>(h)); });
  // Covers the corner's curve, the clear pixel and the smoothing, so stretching does not distort
  // them: radius 20 gives 22.
  pm.border = static_cast<int>(std::ceil(radius)) + 2;
  return pm;
}

// Picks one of 360 hues by the id's hash, so two ids can share a colour. A remainder of 90 gives
// hue 1.5 and x 0.5, hence (0.5, 1, 0). Mixing with dark grey then keeps each channel between
// 0.0875 and 0.7375. The standard fixes std::hash only within one run, so do not store or compare
// these colours.
vec3 hashColour(std::string_view id) {
  const size_t h = std::hash<std::string_view>{}(id);
  const float hue = static_cast<float>(h % 360) / 60.f;
  const float x = 1.f - std::abs(std::fmod(hue, 2.f) - 1.f);
  vec3 rgb = hue < 1   ? vec3(1, x, 0)
             : hue < 2 ? vec3(x, 1, 0)
             : hue < 3 ? vec3(0, 1, x)
             : hue < 4 ? vec3(0, x, 1)
             : hue < 5 ? vec3(x, 0, 1)
                       : vec3(1, 0, x);
  return glm::mix(vec3(0.25f), rgb, 0.65f);
}

// Reads the digits at the end of the id: "avatar_12" gives 12, while "coin" and "a3b" give 0. A
// minus sign is not a digit, so the result is never negative. The digits must fit an int, as
// std::stoi throws otherwise.
int trailingNumber(std::string_view id) {
  size_t at = id.size();
  while (at > 0 && std::isdigit(static_cast<unsigned char>(id[at - 1]))) --at;
  if (at == id.size()) return 0;
  return std::stoi(std::string(id.substr(at)));
}

Pixmap avatar(int n) {
  static constexpr vec3 kBackdrops[] = {{0.25f, 0.4f, 0.6f}, {0.55f, 0.3f, 0.25f}, {0.3f, 0.5f, 0.3f},
                                        {0.5f, 0.45f, 0.2f}, {0.4f, 0.3f, 0.55f},  {0.25f, 0.5f, 0.55f}};
  static constexpr vec3 kSkins[] = {{0.93f, 0.76f, 0.6f}, {0.72f, 0.52f, 0.36f}, {0.45f, 0.3f, 0.2f}};
  static constexpr vec3 kHelmets[] = {{0.3f, 0.36f, 0.22f}, {0.45f, 0.4f, 0.3f}, {0.2f, 0.22f, 0.25f}};
  // Brings any n into 0..5, negatives included: 7 becomes 1 and -1 becomes 5. Six avatars exist,
  // as skin and helmet follow from the same index.
  const int i = ((n % 6) + 6) % 6;
  Pixmap pm(128, 128);
  const vec2 c(64.f, 64.f);
  fill(
      pm, [&](vec2 p) { return circle(p, c, 62.f); }, vec4(kBackdrops[i], 1.f));
  fill(
      pm,
      [&](vec2 p) {
        // The shoulders reach down to y 144, past the 128 pixels of the picture, so only their
        // rounded top shows.
        return roundedBox(p, {64.f, 118.f}, {40.f, 26.f}, 18.f);
      },
      vec4(kHelmets[(i + 1) % 3] * 0.9f, 1.f));
  fill(
      pm,
      [&](vec2 p) {
        return circle(p, {64.f, 62.f}, 28.f);
      },
      vec4(kSkins[i % 3], 1.f));
  fill(
      pm,
      [&](vec2 p) {
        // The larger of two distances is the overlap of two shapes: here the part of the circle
        // above y 52, which leaves the face below it free for the eyes and mouth.
        return std::max(circle(p, {64.f, 54.f}, 32.f), p.y - 52.f);
      },
      vec4(kHelmets[i % 3], 1.f));
  for (float x : {54.f, 74.f})
    fill(
        pm,
        [&](vec2 p) {
          return circle(p, {x, 64.f}, 3.5f);
        },
        vec4(0.1f, 0.1f, 0.1f, 1.f));
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {64.f, 78.f}, {8.f, 1.5f}, 1.f);
      },
      vec4(0.4f, 0.2f, 0.15f, 1.f));
  return pm;
}

Pixmap coin() {
  Pixmap pm(96, 96);
  const vec2 c(48.f, 48.f);
  fill(
      pm, [&](vec2 p) { return circle(p, c, 46.f); }, vec4(0.75f, 0.52f, 0.1f, 1.f));
  // A face of radius 38 on a disc of 46 leaves a rim 8 pixels wide.
  paint(
      pm, [&](vec2 p) { return circle(p, c, 38.f); },
      [&](vec2 p) {
        return vec4(glm::mix(vec3(1.f, 0.88f, 0.35f), vec3(0.9f, 0.65f, 0.15f), p.y / 96.f), 1.f);
      });
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, c, {6.f, 20.f}, 3.f);
      },
      vec4(0.8f, 0.56f, 0.1f, 1.f));
  return pm;
}

Pixmap coinStack(int n) {
  // More coins for a bigger reward: one to six, each a gold disc seen from the side.
  const int coins = std::clamp(n, 1, 6);
  Pixmap pm(96, 96);
  for (int i = 0; i < coins; ++i) {
    // Coins go from the bottom up, each covering part of the one below, and the stack stays
    // centred on y 48. With three, the centres are at y 58, 48 and 38, and x alternates between 44
    // and 52.
    const vec2 c(48.f + (i % 2 == 0 ? -4.f : 4.f), 48.f + 5.f * static_cast<float>(coins - 1) - 10.f * static_cast<float>(i));
    const auto disc = [&](vec2 p, float grow) {
      // Stretching y before measuring flattens the circle to 0.42 of its height. The result is no
      // longer in true pixels vertically, so the edge is sharper at top and bottom.
      const vec2 d = (p - c) / vec2(1.f, 0.42f);
      return glm::length(d) - (30.f + grow);
    };
    fill(
        pm, [&](vec2 p) { return disc(p, 2.f); }, vec4(0.6f, 0.4f, 0.08f, 1.f));
    // Sampling 2 pixels higher moves the lighter face 2 pixels down, which leaves more of the dark
    // rim visible at the top.
    fill(
        pm, [&](vec2 p) { return disc(p - vec2(0.f, 2.f), -2.f); }, vec4(1.f, 0.82f, 0.3f, 1.f));
  }
  return pm;
}

Pixmap giftBox(int n) {
  // A wrapped box, its paper in a colour of its own, the ribbon gold.
  static constexpr vec3 kPapers[] = {{0.8f, 0.2f, 0.25f}, {0.2f, 0.45f, 0.85f}, {0.25f, 0.65f, 0.3f},
                                     {0.6f, 0.3f, 0.75f}, {0.9f, 0.55f, 0.15f}, {0.2f, 0.65f, 0.7f}};
  const vec3 paper = kPapers[((n % 6) + 6) % 6];
  const vec4 ribbon(1.f, 0.85f, 0.3f, 1.f);
  Pixmap pm(96, 96);
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {48.f, 62.f}, {34.f, 28.f}, 4.f);
      },
      vec4(paper, 1.f));
  fill(
      pm,
      [&](vec2 p) {
        // The lid is the paper brightened. A channel of 0.9 becomes 1.08, which Pixmap::set limits
        // to 1.
        return roundedBox(p, {48.f, 32.f}, {38.f, 8.f}, 3.f);
      },
      vec4(paper * 1.2f, 1.f));
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {48.f, 58.f}, {6.f, 34.f}, 1.f);
      },
      ribbon);
  for (float side : {-1.f, 1.f})
    fill(
        pm,
        [&](vec2 p) {
          // Taking the absolute distance to a circle turns it into a ring: radius 9, 3 pixels to
          // either side of the line.
          return std::abs(circle(p, {48.f + side * 12.f, 16.f}, 9.f)) - 3.f;
        },
        ribbon);
  return pm;
}

float starDistance(vec2 p, vec2 c, float outer, float inner) {
  // Inside when the point's radius is within the star's outline at its angle.
  const vec2 d = p - c;
  // Zero points straight up and grows clockwise, so the star stands on two points.
  const float angle = std::atan2(d.x, -d.y);
  const float sector = 2.f * kPi / 5.f;
  // Adding a full turn first makes the angle positive, since fmod keeps the sign of its input.
  float a = std::fmod(angle + 2.f * kPi, sector) / sector;
  a = std::abs(a - 0.5f) * 2.f;  // 1 at a point, 0 between points
  // Squaring bends the sides inwards: with outer 46 and inner 20, halfway to a point the radius is
  // 26.5, not 33. The distance is measured along the ray from the centre, so the edge smoothing is
  // approximate.
  const float radius = inner + (outer - inner) * a * a;
  return glm::length(d) - radius;
}

Pixmap star() {
  Pixmap pm(96, 96);
  fill(
      pm,
      [&](vec2 p) {
        return starDistance(p, {48.f, 50.f}, 46.f, 20.f);
      },
      vec4(0.85f, 0.55f, 0.05f, 1.f));
  // A smaller star on the same centre leaves the darker one as an outline, 8 pixels at the points
  // and 4 between them.
  fill(
      pm,
      [&](vec2 p) {
        return starDistance(p, {48.f, 50.f}, 38.f, 16.f);
      },
      vec4(1.f, 0.85f, 0.2f, 1.f));
  return pm;
}

Pixmap gun(int n) {
  Pixmap pm(192, 96);
  const vec4 metal(0.22f, 0.23f, 0.26f, 1.f);
  const vec4 wood(0.45f, 0.3f, 0.16f, 1.f);
  // Half the body's length, as roundedBox takes half sizes: n = 0 gives a body 120 pixels wide, n
  // = 3 one of 192. The barrel, grip and stock are placed from it and move with it.
  const float length = 60.f + static_cast<float>(n % 6) * 12.f;
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {96.f, 38.f}, {length, 10.f}, 3.f);
      },
      metal);
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {96.f + length * 0.4f, 34.f}, {length * 0.5f, 4.f}, 2.f);
      },
      metal * 1.3f);
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {96.f - length * 0.55f, 56.f}, {9.f, 20.f}, 4.f);
      },
      wood);
  // Odd numbers get the wooden part at the left end and numbers from 2 up get the part underneath,
  // so 0 has neither, 1 and 2 have one each, and 3 has both.
  if (n % 2 == 1)
    fill(
        pm,
        [&](vec2 p) {
          return roundedBox(p, {96.f - length + 12.f, 46.f}, {16.f, 12.f}, 4.f);
        },
        wood);
  if (n >= 2)
    fill(
        pm,
        [&](vec2 p) {
          return roundedBox(p, {96.f, 60.f}, {6.f, 16.f}, 2.f);
        },
        metal);
  return pm;
}

Pixmap rocket() {
  Pixmap pm(96, 96);
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {48.f, 52.f}, {10.f, 30.f}, 8.f);
      },
      vec4(0.4f, 0.45f, 0.3f, 1.f));
  fill(
      pm,
      [&](vec2 p) {
        return circle(p, {48.f, 24.f}, 10.f);
      },
      vec4(0.75f, 0.2f, 0.15f, 1.f));
  // Each fin overlaps the body by one pixel, so no gap shows between them.
  for (float x : {34.f, 62.f})
    fill(
        pm,
        [&](vec2 p) {
          return roundedBox(p, {x, 78.f}, {5.f, 10.f}, 2.f);
        },
        vec4(0.3f, 0.3f, 0.3f, 1.f));
  return pm;
}

Pixmap bullet() {
  Pixmap pm(96, 96);
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {48.f, 60.f}, {12.f, 22.f}, 2.f);
      },
      vec4(0.8f, 0.6f, 0.2f, 1.f));
  // The radius equals half the case's width, so the sides of tip and case line up.
  fill(
      pm,
      [&](vec2 p) {
        return circle(p, {48.f, 36.f}, 12.f);
      },
      vec4(0.7f, 0.45f, 0.3f, 1.f));
  return pm;
}

Pixmap healthPack() {
  Pixmap pm =
      framed(96, 96, 14.f, 4.f, vec4(0.6f, 0.6f, 0.6f, 1.f), vec4(1.f), vec4(0.88f, 0.88f, 0.9f, 1.f));
  const vec4 red(0.85f, 0.1f, 0.1f, 1.f);
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {48.f, 48.f}, {10.f, 28.f}, 2.f);
      },
      red);
  // Both bars are the same opaque red, so their crossing does not show.
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {48.f, 48.f}, {28.f, 10.f}, 2.f);
      },
      red);
  return pm;
}

Pixmap padlock() {
  Pixmap pm(96, 96);
  fill(
      pm,
      [&](vec2 p) {
        return std::abs(circle(p, {48.f, 40.f}, 18.f)) - 5.f;
      },
      vec4(0.7f, 0.7f, 0.72f, 1.f));
  // Drawn after the ring, the body hides everything from y 40 down, which leaves only the upper
  // half of the ring as the shackle.
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {48.f, 62.f}, {28.f, 22.f}, 5.f);
      },
      vec4(0.85f, 0.65f, 0.15f, 1.f));
  fill(
      pm,
      [&](vec2 p) {
        return circle(p, {48.f, 60.f}, 5.f);
      },
      vec4(0.2f, 0.15f, 0.05f, 1.f));
  return pm;
}

Pixmap tile(std::string_view id) {
  // A level or map tile: a little landscape under a sky in the id's own colour.
  const vec3 tone = hashColour(id);
  Pixmap pm = framed(160, 120, 12.f, 4.f, vec4(0.1f, 0.1f, 0.12f, 1.f), vec4(tone * 1.2f, 1.f),
                     vec4(tone * 0.8f, 1.f));
  fill(
      pm,
      [&](vec2 p) {
        // Overlap of two shapes: everything below a wave between y 42 and 78, and a rounded box
        // that keeps the hills inside the tile's outer edge.
        return std::max(60.f + 18.f * std::sin(p.x / 20.f) - p.y,
                        roundedBox(p, {80.f, 60.f}, {76.f, 56.f}, 10.f));
      },
      vec4(tone * 0.45f, 1.f));
  return pm;
}

Pixmap bloodOverlay() {
  Pixmap pm(256, 144);
  for (int y = 0; y < pm.height; ++y) {
    for (int x = 0; x < pm.width; ++x) {
      const vec2 uv(static_cast<float>(x) / pm.width - 0.5f, static_cast<float>(y) / pm.height - 0.5f);
      // Zero in the middle, 1 at the middle of the left and right sides and 1.2 at the middle of
      // the top and bottom.
      const float edge = glm::length(uv * vec2(1.f, 1.2f)) * 2.f;
      const float n = smoothNoise(static_cast<float>(x) / 16.f, static_cast<float>(y) / 16.f, 16, 99);
      // With noise at 0.5, alpha is 0.72 at the left or right side. In the middle even the highest
      // noise leaves it below zero, so the clamp keeps the view clear there.
      const float a = std::clamp((edge - 0.55f) * 1.6f + (n - 0.5f) * 0.6f, 0.f, 0.95f);
      pm.set(x, y, vec4(0.55f + 0.2f * n, 0.02f, 0.02f, a));
    }
  }
  return pm;
}

Pixmap dot(vec4 colour) {
  Pixmap pm(48, 48);
  fill(
      pm,
      [&](vec2 p) {
        return circle(p, {24.f, 24.f}, 22.f);
      },
      colour * vec4(0.6f, 0.6f, 0.6f, 1.f));
  // The rim beneath is the same colour at 60 percent brightness with its alpha unchanged.
  fill(
      pm,
      [&](vec2 p) {
        return circle(p, {24.f, 24.f}, 17.f);
      },
      colour);
  return pm;
}

Pixmap bar(vec4 from, vec4 to) {
  Pixmap pm(128, 16);
  // The border stays 0, so the bar stretches as a whole, rounded ends included.
  paint(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {64.f, 8.f}, {63.f, 7.f}, 4.f);
      },
      [&](vec2 p) { return glm::mix(from, to, p.y / 16.f); });
  return pm;
}

Pixmap headshotBanner() {
  Pixmap pm = framed(240, 64, 16.f, 4.f, vec4(0.4f, 0.02f, 0.02f, 0.95f), vec4(0.85f, 0.12f, 0.08f, 0.95f),
                     vec4(0.55f, 0.05f, 0.04f, 0.95f));
  fill(
      pm,
      [&](vec2 p) {
        return std::abs(circle(p, {120.f, 32.f}, 18.f)) - 3.f;
      },
      vec4(1.f));
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {120.f, 32.f}, {28.f, 1.5f}, 1.f);
      },
      vec4(1.f));
  fill(
      pm,
      [&](vec2 p) {
        return roundedBox(p, {120.f, 32.f}, {1.5f, 28.f}, 1.f);
      },
      vec4(1.f));
  return pm;
}

Pixmap highlightRing() {
  // A glowing frame around what is chosen, open in the middle so that what it rings shows through.
  Pixmap pm(160, 120);
  // The absolute distance makes a band on both sides of the outline: first a faint one 8 pixels
  // wide that just reaches the picture's edge, then a solid one of 4 on top.
  fill(
      pm,
      [&](vec2 p) {
        return std::abs(roundedBox(p, {80.f, 60.f}, {76.f, 56.f}, 12.f)) - 4.f;
      },
      vec4(1.f, 0.85f, 0.2f, 0.45f));
  fill(
      pm,
      [&](vec2 p) {
        return std::abs(roundedBox(p, {80.f, 60.f}, {76.f, 56.f}, 12.f)) - 2.f;
      },
      vec4(1.f, 0.92f, 0.4f, 1.f));
  // Set by hand because framed() is not used. The corner's curve ends 16 pixels in, 4 of margin
  // plus a radius of 12, so 18 keeps it unstretched.
  pm.border = 18;
  return pm;
}

Pixmap plainTile(std::string_view id) {
  const vec3 tone = hashColour(id);
  return framed(128, 128, 16.f, 4.f, vec4(tone * 0.5f, 1.f), vec4(tone * 1.1f, 1.f), vec4(tone * 0.85f, 1.f));
}

bool has(std::string_view id, std::string_view word) {
  return id.find(word) != std::string_view::npos;
}

}  // namespace

// Tests run from exact names and endings to words found anywhere in the id, so moving a line can
// change pictures that already work. "slider_fill", for one, must be met before the general "fill"
// test. Matching is case-sensitive.
Pixmap makePicture(std::string_view id) {
  if (id == "panel" || id.ends_with("_panel") || id.ends_with("Panel"))
    return framed(256, 192, 20.f, 4.f, vec4(0.45f, 0.5f, 0.6f, 0.95f), vec4(0.12f, 0.15f, 0.22f, 0.94f),
                  vec4(0.06f, 0.08f, 0.12f, 0.94f));
  if (id == "button" || id.ends_with("_button"))
    return framed(192, 64, 14.f, 3.f, vec4(0.45f, 0.2f, 0.05f, 1.f), vec4(0.98f, 0.62f, 0.2f, 1.f),
                  vec4(0.82f, 0.38f, 0.08f, 1.f));
  if (id == "text_input")
    return framed(192, 48, 8.f, 3.f, vec4(0.5f, 0.5f, 0.55f, 1.f), vec4(1.f), vec4(0.92f, 0.92f, 0.95f, 1.f));
  if (id == "slider_track") return bar(vec4(0.1f, 0.1f, 0.12f, 0.9f), vec4(0.2f, 0.2f, 0.24f, 0.9f));
  if (id == "slider_fill") return bar(vec4(1.f, 0.7f, 0.25f, 1.f), vec4(0.85f, 0.42f, 0.1f, 1.f));
  if (id == "slider_handle")
    return framed(24, 48, 8.f, 2.f, vec4(0.3f, 0.3f, 0.3f, 1.f), vec4(0.95f, 0.95f, 0.95f, 1.f),
                  vec4(0.75f, 0.75f, 0.78f, 1.f));
  // Comes before the subject words, so "level_highlight" is a ring and not a level tile.
  if (has(id, "highlight")) return highlightRing();
  if (id.ends_with("_selected")) return bar(vec4(1.f, 0.92f, 0.35f, 1.f), vec4(0.95f, 0.6f, 0.1f, 1.f));
  if (id.ends_with("_mark")) return star();
  if (id == "screen_blood") return bloodOverlay();
  if (id == "headshot") return headshotBanner();
  if (id == "indicator_on") return dot(vec4(0.2f, 0.85f, 0.25f, 1.f));
  if (id == "indicator_off") return dot(vec4(0.55f, 0.55f, 0.55f, 1.f));
  if (has(id, "avatar")) return avatar(trailingNumber(id));
  // Must precede the "fill" and "bar" test, or a zombie's health bar would turn green.
  if (has(id, "health") && has(id, "zombie"))
    return bar(vec4(0.95f, 0.15f, 0.1f, 1.f), vec4(0.6f, 0.05f, 0.05f, 1.f));
  if (has(id, "fill") || has(id, "bar"))
    return bar(vec4(0.35f, 0.9f, 0.35f, 1.f), vec4(0.1f, 0.55f, 0.15f, 1.f));
  if (has(id, "gift")) return giftBox(trailingNumber(id));
  // "reward_3" gives three coins. Without a number above zero the id goes on to the later tests,
  // so "reward_coin" is a single coin.
  if (has(id, "reward") && trailingNumber(id) > 0) return coinStack(trailingNumber(id));
  if (has(id, "coin")) return coin();
  if (has(id, "star")) return star();
  if (has(id, "rocket")) return rocket();
  if (has(id, "bullet") || has(id, "ammo")) return bullet();
  // "health_bar" never gets here, as the "bar" test above has taken it.
  if (has(id, "health") || has(id, "medkit")) return healthPack();
  if (has(id, "lock")) return padlock();
  if (has(id, "gun") || has(id, "weapon")) return gun(trailingNumber(id));
  if (has(id, "level") || has(id, "map") || has(id, "chapter")) return tile(id);
  return plainTile(id);
}

}  // namespace frontend
