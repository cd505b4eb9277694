#include <glm/gtc/quaternion.hpp>

#include "frontend_fixture.h"
#include "platform/frontend/figure.h"
#include "platform/frontend/scene_view.h"
#include "platform/shooter/weapon.h"

namespace {

using frontend_test::FrontendTest;
using frontend_test::near;

// A camera at eye height looking along +Z, a wall across the view 12 m ahead, and a figure (an animated
// object with a body) 6 m ahead in front of it.
class SceneTest : public FrontendTest {
 protected:
  void SetUp() override {
    engine::SceneObject& eye = world_.createObject("Eye");
    eye.setTag("MainCamera");
    eye.transform().setPosition({0.f, 1.6f, 0.f});
    eye.add<engine::Camera>();

    engine::SceneObject& wall = world_.createObject("Wall");
    wall.transform().setPosition({0.f, 2.f, 12.f});
    wall.add<engine::BoxCollider>().size = {30.f, 4.f, 1.f};

    figure_ = &world_.createObject("Figure");
    figure_->transform().setPosition({0.f, 0.f, 6.f});
    // Facing the camera.
    figure_->transform().setRotation(engine::lookRotation({0.f, 0.f, -1.f}));
    animation_ = &figure_->add<engine::AnimationController>();
    animation_->addState("Idle", 2.f);
    auto& body = figure_->createChild("Body").add<engine::CapsuleCollider>();
    body.center = {0.f, 0.9f, 0.f};
    openWindow(world_);
  }

  engine::World world_;
  engine::SceneObject* figure_ = nullptr;
  engine::AnimationController* animation_ = nullptr;
};

bool brick(glm::vec4 c) {
  return c.r > c.g + 0.05f && c.r > c.b + 0.05f;
}

TEST_F(SceneTest, AFigureInFrontOfTheCameraIsDrawnNearerThanTheWallBehindIt) {
  const glm::ivec2 onFigure{655, 400};  // its chest, right of the crosshair
  const glm::ivec2 onWall{1000, 400};
  std::vector<float> depth;
  const frontend_test::Pixels p = frame(&depth, {onFigure, onWall, {640, 20}});
  ASSERT_EQ(depth.size(), 3u);
  EXPECT_LT(depth[0], depth[1]);
  EXPECT_LT(depth[1], 1.f);
  EXPECT_FLOAT_EQ(depth[2], 1.f);  // the sky is behind everything
  // The wall is brick, the figure is not, the sky is blue over it.
  EXPECT_TRUE(brick(p.at(onWall.x, onWall.y)));
  EXPECT_FALSE(near(p.at(onFigure.x, onFigure.y), p.at(onWall.x, onWall.y), 0.1f));
  const glm::vec4 sky = p.at(640, 20);
  EXPECT_GT(sky.b, sky.r);
}

// The wall's face toward the camera is what is drawn: made thicker at the back only, its depth stays.
TEST_F(SceneTest, ABoxShowsItsNearFaceNotItsFarOne) {
  const glm::ivec2 onWall{1000, 400};
  std::vector<float> before, after;
  frame(&before, {onWall});
  engine::SceneObject* wall = world_.find("Wall");
  wall->transform().setPosition({0.f, 2.f, 13.f});
  wall->get<engine::BoxCollider>()->size = {30.f, 4.f, 3.f};
  frame(&after, {onWall});
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_LT(before[0], 1.f);
  EXPECT_FLOAT_EQ(after[0], before[0]);
}

// The gun in view is drawn over the level even where a wall stands nearer than the gun, and the level's
// own depths stay behind the gun's.
TEST_F(SceneTest, TheGunInViewIsDrawnOverAWallNearerThanIt) {
  engine::SceneObject* wall = world_.find("Wall");
  wall->transform().setPosition({0.f, 2.f, 0.9f});  // its face 0.4 m ahead, the gun's barrel 0.45-0.62 m
  world_.find("Eye")->createChild("Pistol").add<shooter::Weapon>();
  const glm::ivec2 onGun{838, 540};  // the barrel, below and right of the centre
  const glm::ivec2 onWall{300, 200};
  std::vector<float> depth;
  const frontend_test::Pixels p = frame(&depth, {onGun, onWall});
  ASSERT_EQ(depth.size(), 2u);
  EXPECT_LT(depth[0], depth[1]);
  EXPECT_TRUE(brick(p.at(onWall.x, onWall.y)));
  EXPECT_FALSE(brick(p.at(onGun.x, onGun.y)));
  const glm::vec4 gun = p.at(onGun.x, onGun.y);
  EXPECT_LT(gun.r + gun.g + gun.b, 1.f);  // dark metal
}

TEST_F(SceneTest, TheCrosshairIsAtTheCentreOfTheView) {
  const frontend_test::Pixels p = frame();
  for (glm::ivec2 at :
       {glm::ivec2(640, 360), glm::ivec2(640, 350), glm::ivec2(628, 360), glm::ivec2(652, 360)}) {
    EXPECT_TRUE(near(p.at(at.x, at.y), glm::vec4(1.f), 0.1f)) << at.x << ", " << at.y;
  }
  // Without a camera there is no 3D view and no crosshair.
  world_.destroyImmediate(*world_.find("Eye"));
  EXPECT_FALSE(near(frame().at(640, 360), glm::vec4(1.f), 0.3f));
}

TEST_F(SceneTest, ABodyBlownApartIsNotDrawnButItsFragmentsAre) {
  const glm::ivec2 onFigure{655, 400};
  std::vector<float> before;
  frame(&before, {onFigure});
  figure_->find("Body")->setActive(false);
  std::vector<float> after;
  frame(&after, {onFigure});
  EXPECT_GT(after[0], before[0]);  // the wall shows where the body was
}

TEST(FigurePoseTest, ThePoseFollowsTheAnimationStates) {
  engine::World world;
  auto& anim = world.createObject("Zombie").add<engine::AnimationController>();
  anim.addBool("walk");
  anim.addBool("death");
  anim.addState("Idle", 2.f);
  anim.addState("Walk", 1.f);
  anim.addTransition("Idle", "Walk", {{"walk", true}});
  const int death = anim.addLayer("Death", 0.f);
  anim.addState("Alive", 1.f, true, death);
  anim.addState("Death", 1.5f, false, death);
  anim.addTransition("Alive", "Death", {{"death", true}});

  world.stepFrames(2);
  EXPECT_EQ(frontend::poseOf(anim).motion, frontend::Motion::Idle);
  anim.setBool("walk", true);
  world.stepFrames(16);
  const frontend::FigurePose walking = frontend::poseOf(anim);
  EXPECT_EQ(walking.motion, frontend::Motion::Walk);
  EXPECT_GT(walking.phase, 0.f);
  EXPECT_FLOAT_EQ(walking.fall, 0.f);

  // A death on a layer of weight 0 is not seen; once the layer shows, the body falls over time.
  anim.setBool("death", true);
  world.stepFrames(10);
  EXPECT_FLOAT_EQ(frontend::poseOf(anim).fall, 0.f);
  anim.setLayerWeight(death, 1.f);
  const float early = frontend::poseOf(anim).fall;
  world.stepFrames(60);
  EXPECT_GT(frontend::poseOf(anim).fall, early);
  EXPECT_FLOAT_EQ(frontend::poseOf(anim).fall, 1.f);
}

}  // namespace
