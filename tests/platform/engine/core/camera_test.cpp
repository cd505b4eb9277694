/*
 * Checks how a camera is chosen as the main one and how it maps between viewport points, world
 * points and clip space. The expected values follow from a camera that looks along its local +Z
 * with +X to its right, and from viewport coordinates that run from 0 to 1 with the centre at 0.5.
 * The last test joins the parts: main camera, centre ray and physics raycast.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace {

using engine::Camera;

void expectNear(glm::vec3 got, glm::vec3 want, float tolerance = 1e-5f) {
  EXPECT_NEAR(glm::distance(got, want), 0.f, tolerance) << got.x << "," << got.y << "," << got.z;
}

TEST(Camera, MainIsTheActiveCameraTaggedMainCameraElseTheFirstActiveOne) {
  engine::World world;
  EXPECT_EQ(Camera::main(world), nullptr);
  auto& minimap = world.createObject("minimap").add<Camera>();
  auto& eyes = world.createObject("eyes").add<Camera>();
  EXPECT_EQ(Camera::main(world), &minimap);
  eyes.object().setTag("MainCamera");
  EXPECT_EQ(Camera::main(world), &eyes);
  // An inactive object and a disabled component each take a camera out of the choice, so both are
  // tried, one at a time.
  eyes.object().setActive(false);
  EXPECT_EQ(Camera::main(world), &minimap);
  eyes.object().setActive(true);
  eyes.setEnabled(false);
  EXPECT_EQ(Camera::main(world), &minimap);
  minimap.object().setActive(false);
  EXPECT_EQ(Camera::main(world), nullptr);
}

TEST(Camera, ViewportPointsBecomeRaysFromTheEye) {
  engine::World world;
  auto& rig = world.createObject("rig");
  rig.transform().setLocalPosition({1, 2, 3});
  rig.transform().setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));  // facing +X
  auto& eye = world.createObject("eye", &rig);
  eye.transform().setLocalPosition({0, 1, 0});
  auto& cam = eye.add<Camera>();
  cam.fieldOfView = 90.f;
  cam.aspect = 2.f;

  auto centre = cam.viewportPointToRay({0.5f, 0.5f, 0.f});
  // The turn about Y leaves the eye's offset (0, 1, 0) as it is, so the eye sits at (1, 2, 3) +
  // (0, 1, 0).
  expectNear(centre.origin, {1, 3, 3});
  expectNear(centre.direction, {1, 0, 0});
  // The top edge is 45 degrees up; the right edge twice as far out as the top (aspect 2), to -Z.
  expectNear(cam.viewportPointToRay({0.5f, 1.f, 0.f}).direction, glm::normalize(glm::vec3(1, 1, 0)));
  expectNear(cam.viewportPointToRay({1.f, 0.5f, 0.f}).direction, glm::normalize(glm::vec3(1, 0, -2)));
  // The bottom left corner is one down and two to the left, which is +Z here; the point's z of 5
  // does not alter the direction.
  expectNear(cam.viewportPointToRay({0.f, 0.f, 5.f}).direction, glm::normalize(glm::vec3(1, -1, 2)));

  // Back from the world to the viewport.
  for (glm::vec3 vp : {glm::vec3(0.5f, 0.5f, 10.f), glm::vec3(0.2f, 0.9f, 3.f), glm::vec3(1.f, 0.f, 50.f)}) {
    auto ray = cam.viewportPointToRay(vp);
    // Here vp.z is the length along the ray, which off the centre is longer than the depth
    // straight ahead, so back.z is checked only for its sign.
    glm::vec3 world = ray.origin + ray.direction * vp.z;
    glm::vec3 back = cam.worldToViewportPoint(world);
    EXPECT_NEAR(back.x, vp.x, 1e-5f);
    EXPECT_NEAR(back.y, vp.y, 1e-5f);
    EXPECT_GT(back.z, 0.f);
  }
  EXPECT_LT(cam.worldToViewportPoint({-10, 3, 3}).z, 0.f);  // behind

  // The view matrix takes the eye to the origin, looking along +Z.
  glm::vec4 ahead = cam.viewMatrix() * glm::vec4(11, 3, 3, 1);
  // The point at x = 11 is 10 units ahead of the eye at x = 1.
  expectNear(glm::vec3(ahead), {0, 0, 10});
  glm::vec4 clip = cam.projectionMatrix() * ahead;
  EXPECT_NEAR(clip.x / clip.w, 0.f, 1e-5f);
  EXPECT_GT(clip.z / clip.w, -1.f);
  EXPECT_LT(clip.z / clip.w, 1.f);
}

TEST(Camera, TheCentreRayFindsWhatTheCrosshairIsOn) {
  engine::World world;
  auto& cam = world.createObject("eye").add<Camera>();
  auto& head = world.createObject("head");
  head.setTag("head");
  // The near side of the sphere is at 999.2 - 0.2 = 999, just within the ray's reach of 1000.
  head.transform().setLocalPosition({0, 0, 999.2f});
  head.add<engine::SphereCollider>().radius = 0.2f;
  auto hit = world.service<engine::Physics>().raycast(
      Camera::main(world)->viewportPointToRay({0.5f, 0.5f, 0}), 1000);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->tag(), "head");
  // At that distance one degree moves the ray about 17 units sideways, far more than the radius of
  // 0.2.
  cam.transform().setLocalRotation(glm::angleAxis(glm::radians(1.f), glm::vec3(0, 1, 0)));
  EXPECT_FALSE(world.service<engine::Physics>().raycast(cam.viewportPointToRay({0.5f, 0.5f, 0}), 1000));
}

}  // namespace
