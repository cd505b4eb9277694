/*
 * Builds a humanoid out of boxes for one moment of an animation, in two steps. poseOf reads the
 * controller's layers, bottom first, into a small FigurePose; addFigure turns that pose into joint
 * angles and appends the boxes to the caller's list without clearing it. Each part's matrix is
 * chained from the one it hangs on, so a fall moves the whole body while a lean moves only torso,
 * head and arms. Nothing is remembered between calls.
 */
#include "platform/frontend/figure.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/animation/animation.h"

namespace frontend {

namespace {

constexpr float kPi = 3.14159265f;

// Seconds of one cycle of each motion, and of the one-off clips.
constexpr float kWalkCycle = 1.f;
constexpr float kRunCycle = 0.6f;
constexpr float kStrikeCycle = 1.2f;
constexpr float kFlinchSeconds = 0.5f;
constexpr float kFallSeconds = 0.8f;

// A positive angle tips what points up towards +Z and swings what hangs down towards -Z, which is
// why addLimb negates its angles.
glm::mat4 pitch(float degrees) {
  return glm::rotate(glm::mat4(1.f), glm::radians(degrees), glm::vec3(1.f, 0.f, 0.f));
}

glm::mat4 at(glm::vec3 p) {
  return glm::translate(glm::mat4(1.f), p);
}

// Divides in double so that a long-running clock keeps its precision. fmod keeps the sign, so a
// negative time is wrapped back up: with a 0.6 s cycle, 1.5 s gives 0.5 and -0.15 s gives 0.75.
float cycle(double seconds, float length) {
  const double t = std::fmod(seconds / length, 1.0);
  return static_cast<float>(t < 0 ? t + 1.0 : t);
}

// A limb of two parts hanging from `joint`: the upper part swings by `swing` degrees (positive: its end
// moves forward), the lower one bends on by `bend`.
void addLimb(BoxList& out, const glm::mat4& joint, float swing, float bend, float upper, float lower,
             float thickness, glm::vec3 upperColour, glm::vec3 lowerColour) {
  const glm::mat4 top = joint * pitch(-swing);
  out.push_back(
      boxIn(top, {0.f, -upper / 2.f, 0.f}, {thickness, upper / 2.f, thickness}, glm::vec4(upperColour, 1.f)));
  // The joint sits at the lower end of the upper part and inherits its swing, so the angles add
  // up: swing 28 with bend 10 leaves the lower part at 38 degrees.
  const glm::mat4 knee = top * at({0.f, -upper, 0.f}) * pitch(-bend);
  out.push_back(boxIn(knee, {0.f, -lower / 2.f, 0.f}, {thickness * 0.9f, lower / 2.f, thickness * 0.9f},
                      glm::vec4(lowerColour, 1.f)));
}

}  // namespace

FigurePose poseOf(const engine::AnimationController& animation) {
  FigurePose pose;
  for (int layer = 0; layer < animation.layerCount(); ++layer) {
    // The base layer counts whatever its weight; a higher one is skipped at zero. A higher layer
    // in a motion state replaces motion and phase outright instead of blending, while flinch and
    // fall keep the strongest value found.
    if (layer > 0 && animation.layerWeight(layer) <= 0.f) continue;
    const std::string_view state = animation.currentState(layer);
    const double t = animation.stateTime(layer);
    const float weight = layer == 0 ? 1.f : animation.layerWeight(layer);
    if (state == "Walk") {
      pose.motion = Motion::Walk;
      pose.phase = cycle(t, kWalkCycle);
    } else if (state == "Run") {
      pose.motion = Motion::Run;
      pose.phase = cycle(t, kRunCycle);
    } else if (state == "Attack" || state == "Strike") {
      pose.motion = Motion::Strike;
      pose.phase = cycle(t, kStrikeCycle);
    } else if (state == "Idle") {
      pose.motion = Motion::Idle;
      pose.phase = cycle(t, 2.f);
    } else if (state.starts_with("Hit") || state == "Flinch") {
      // Up quickly, back slowly.
      const float k = std::clamp(static_cast<float>(t) / kFlinchSeconds, 0.f, 1.f);
      pose.flinch = std::max(pose.flinch, weight * std::sin(k * kPi));
    } else if (state == "Death" || state == "Die") {
      const float k = std::clamp(static_cast<float>(t) / kFallSeconds, 0.f, 1.f);
      // Squaring makes the fall start slowly and speed up: 0.4 s gives k = 0.5 and a quarter of
      // the fall. The clamp on k keeps the body down after 0.8 s.
      pose.fall = std::max(pose.fall, weight * k * k);
    }
  }
  return pose;
}

void addFigure(BoxList& out, const glm::mat4& rootIn, const FigurePose& pose, const FigureLook& look) {
  // A fall tips the whole body backwards about its heels.
  const glm::mat4 root = rootIn * at({0.f, 0.f, -0.15f}) * pitch(-88.f * pose.fall) * at({0.f, 0.f, 0.15f});
  // Walk and run swing everything by this one sine, so limbs stay in step. The bob uses its
  // absolute value and so rises twice per cycle, at phases 0.25 and 0.75.
  const float s = std::sin(pose.phase * 2.f * kPi);
  float legSwing = 0.f, kneeBend = 5.f, lean = 4.f, armRaise = 75.f, armSwing = 0.f, elbow = 10.f;
  float bob = 0.f;
  switch (pose.motion) {
    case Motion::Idle:
      lean = 6.f + 2.f * s;
      armRaise = 65.f + 4.f * s;
      break;
    case Motion::Walk:
      legSwing = 28.f * s;
      kneeBend = 10.f + 20.f * std::max(0.f, -s);
      armSwing = 8.f * s;
      bob = 0.03f * std::abs(s);
      lean = 8.f;
      break;
    case Motion::Run:
      legSwing = 45.f * s;
      kneeBend = 20.f + 45.f * std::max(0.f, -s);
      armSwing = 20.f * s;
      bob = 0.06f * std::abs(s);
      lean = 18.f;
      break;
    case Motion::Strike: {
      // Arms up over the head, then down on the target by mid-clip.
      const float k = pose.phase < 0.5f ? pose.phase / 0.5f : 1.f - (pose.phase - 0.5f) / 0.5f;
      // Rises evenly and drops fastest just after the peak: phase 0.25 gives 110 degrees, 0.5
      // gives 160 and 0.75 gives 85.
      armRaise = 60.f + 100.f * (pose.phase < 0.5f ? k : k * k);
      elbow = 30.f * (1.f - k);
      lean = 10.f + 15.f * (pose.phase > 0.4f && pose.phase < 0.6f ? 1.f : 0.f);
      break;
    }
  }
  lean -= 25.f * pose.flinch;

  // Both leg parts are 0.46 long, so hips at 0.92 put the feet of a straight-legged figure on the
  // ground.
  const glm::mat4 hips = root * at({0.f, 0.92f + bob, 0.f});
  addLimb(out, hips * at({-0.11f, 0.f, 0.f}), legSwing, kneeBend, 0.46f, 0.46f, 0.08f, look.trousers,
          look.trousers);
  addLimb(out, hips * at({0.11f, 0.f, 0.f}), -legSwing, kneeBend, 0.46f, 0.46f, 0.08f, look.trousers,
          look.trousers);

  const glm::mat4 chest = hips * pitch(lean);
  out.push_back(boxIn(chest, {0.f, 0.3f, 0.f}, {0.22f, 0.3f, 0.12f}, glm::vec4(look.shirt, 1.f)));
  // The head takes back half of the torso's lean, so a runner leaning 18 degrees looks only 9
  // degrees down.
  const glm::mat4 neck = chest * at({0.f, 0.64f, 0.f}) * pitch(-lean * 0.5f + 20.f * pose.flinch);
  out.push_back(boxIn(neck, {0.f, 0.13f, 0.f}, {0.12f, 0.13f, 0.12f}, glm::vec4(look.skin, 1.f)));
  // Eyes: two small dark marks on the face.
  for (float x : {-0.05f, 0.05f}) {
    out.push_back(boxIn(neck, {x, 0.16f, 0.12f}, {0.025f, 0.018f, 0.01f}, glm::vec4(0.6f, 0.05f, 0.02f, 1.f),
                        Surface::Plain, true));
  }
  for (float side : {-1.f, 1.f}) {
    const glm::mat4 shoulder = chest * at({0.28f * side, 0.56f, 0.f});
    // The sign of `side` makes the arms swing against each other, and each against the leg on its
    // own side.
    addLimb(out, shoulder, armRaise + armSwing * side, elbow, 0.3f, 0.3f, 0.06f, look.shirt, look.skin);
  }
}

}  // namespace frontend
