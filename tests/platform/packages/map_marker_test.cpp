/*
 * Checks that a map marker keeps one picture in the minimap's container for as long as it is
 * enabled and active, and takes it away otherwise. The tests change a marker or the container,
 * step the world, and then count the container's children, since the pictures follow on a later
 * step and not at once.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/packages.h"

namespace {

struct MapFixture : ::testing::Test {
  engine::World world;
  // The initialiser builds the whole map and returns its container. It uses world, so world must
  // stay declared above it.
  engine::SceneObject& container = [this]() -> engine::SceneObject& {
    auto& panel = world.createObject("MapPanel");
    auto& c = world.createObject("Markers", &panel);
    c.add<engine::ui::Rect>().size = {200.f, 100.f};
    auto& map = panel.add<packages::Minimap>();
    map.container = c;
    // 100 world units each way are shown on 200 by 100, so one unit is 2 across and 1 down: a
    // marker at {25, 25} lands at 50 and -25.
    map.worldMin = {-50.f, -50.f};
    map.worldMax = {50.f, 50.f};
    return c;
  }();
  packages::MapMarker& zombie(glm::vec3 at) {
    auto& o = world.createObject("Zombie");
    o.transform().setPosition(at);
    return o.add<packages::MapMarker>();
  }
};

using MapMarkers = MapFixture;

TEST_F(MapMarkers, AnEnabledActiveMarkerDrawsOnePictureAtItsPlaceEvenWhileTimeStands) {
  auto& marker = zombie({25.f, 0.f, 25.f});
  world.step();
  EXPECT_TRUE(container.children().empty());  // not active yet
  world.time().setScale(0.f);
  marker.isActive = true;
  world.stepFrames(3);
  ASSERT_EQ(container.children().size(), 1u);
  const auto* rect = container.children()[0]->get<engine::ui::Rect>();
  EXPECT_FLOAT_EQ(rect->position.x, 50.f);   // a quarter of the width right of the centre
  EXPECT_FLOAT_EQ(rect->position.y, -25.f);  // forward is up on the map
  EXPECT_EQ(container.children()[0]->get<engine::ui::Image>()->picture, "map_marker");
}

TEST_F(MapMarkers, TurningOffOrDisablingRemovesThePictureAndRemovedPicturesComeBack) {
  auto& marker = zombie({0.f, 0.f, 0.f});
  marker.isActive = true;
  world.stepFrames(2);
  ASSERT_EQ(container.children().size(), 1u);
  // Someone clears the container while the marker stays on: it draws itself again.
  world.destroy(*container.children()[0]);
  world.stepFrames(2);
  EXPECT_EQ(container.children().size(), 1u);
  marker.setEnabled(false);
  world.step();
  EXPECT_TRUE(container.children().empty());
  marker.setEnabled(true);
  marker.isActive = false;
  world.stepFrames(2);
  EXPECT_TRUE(container.children().empty());
}

TEST_F(MapMarkers, AMarkerThatGoesTakesItsPictureWithIt) {
  auto& marker = zombie({0.f, 0.f, 0.f});
  marker.isActive = true;
  world.stepFrames(2);
  // The picture is a child of the container and not of the zombie, so it does not go merely
  // because its marker's object does.
  world.destroy(marker.object());
  world.stepFrames(2);
  EXPECT_TRUE(container.children().empty());
}

TEST(MapMarkersWithoutAMap, DrawNothingAndDoNotFail) {
  engine::World world;
  auto& marker = world.createObject("Zombie").add<packages::MapMarker>();
  marker.isActive = true;
  world.stepFrames(3);
  EXPECT_EQ(marker.drawnPicture(), nullptr);
}

}  // namespace
