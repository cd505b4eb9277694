#include "platform/frontend/box_mesh.h"

#include <set>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

using frontend::BoxInstance;
using frontend::BoxList;
using frontend::BoxMesh;
using frontend::Surface;

constexpr int kFloats = BoxMesh::kVertexFloats;

const auto kAll = [](const BoxInstance&) { return true; };

BoxInstance box(glm::vec3 centre, glm::vec3 half, Surface surface = Surface::Plain) {
  BoxInstance b;
  b.place = glm::translate(glm::mat4(1.f), centre);
  b.halfSize = half;
  b.surface = surface;
  return b;
}

glm::vec3 corner(const BoxMesh& mesh, uint32_t index) {
  const float* v = &mesh.vertices()[static_cast<size_t>(index) * kFloats];
  return {v[0], v[1], v[2]};
}

// The outward directions of the faces in the mesh (all its corners lie on a face's plane of the unit box).
std::set<std::tuple<int, int, int>> faceSides(const BoxMesh& mesh) {
  std::set<std::tuple<int, int, int>> sides;
  for (size_t i = 0; i + 3 < mesh.indices().size(); i += 6) {
    // Two corners across the face's diagonal: their mean is its centre, one unit out along its side.
    const glm::vec3 centre = (corner(mesh, mesh.indices()[i]) + corner(mesh, mesh.indices()[i + 2])) / 2.f;
    sides.insert({static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y)),
                  static_cast<int>(std::lround(centre.z))});
  }
  return sides;
}

// A unit box at the origin shows the faces on the eye's side of their planes and no others; turned a
// quarter round, its faces turn with it.
TEST(BoxMeshTest, OnlyTheFacesTurnedToTheEyeAreKept) {
  struct Case {
    const char* what;
    glm::vec3 eye;
    float turn;  // about the up axis, radians
    std::set<std::tuple<int, int, int>> sides;
  };
  const Case cases[] = {
      {"in front", {5.f, 0.f, 0.f}, 0.f, {{1, 0, 0}}},
      {"above and behind", {0.f, 4.f, -3.f}, 0.f, {{0, 1, 0}, {0, 0, -1}}},
      {"off a corner", {-3.f, -3.f, 3.f}, 0.f, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
      {"inside", {0.2f, 0.f, -0.3f}, 0.f, {}},
      {"level with a face", {1.f, 0.f, 0.f}, 0.f, {}},
      {"turned a quarter", {5.f, 0.f, 0.f}, glm::half_pi<float>(), {{1, 0, 0}}},
  };
  for (const Case& c : cases) {
    BoxInstance b = box(glm::vec3(0.f), glm::vec3(1.f));
    b.place = glm::rotate(b.place, c.turn, glm::vec3(0.f, 1.f, 0.f));
    BoxMesh mesh;
    mesh.add(BoxList{b}, c.eye, false, kAll);
    mesh.finish();
    EXPECT_EQ(faceSides(mesh), c.sides) << c.what;
    EXPECT_EQ(mesh.indices().size(), 6 * c.sides.size()) << c.what;
  }
}

// A long thin wall along x, turned to stand along z: its surface repeats along its own length, so the
// coordinates across its long face span its length in repeats whichever way it stands.
TEST(BoxMeshTest, SurfaceCoordinatesFollowTheBoxNotTheWorld) {
  BoxInstance wall = box(glm::vec3(0.f), {8.f, 2.f, 0.5f}, Surface::Brick);
  wall.place = glm::rotate(wall.place, glm::half_pi<float>(), glm::vec3(0.f, 1.f, 0.f));
  BoxMesh mesh;
  mesh.add(BoxList{wall}, {10.f, 0.f, 0.f}, false, kAll);  // facing its long side
  mesh.finish();
  ASSERT_EQ(mesh.indices().size(), 6u);
  float uMin = 1e9f, uMax = -1e9f, vMin = 1e9f, vMax = -1e9f;
  for (size_t i = 0; i < mesh.vertices().size(); i += kFloats) {
    uMin = std::min(uMin, mesh.vertices()[i + 3]);
    uMax = std::max(uMax, mesh.vertices()[i + 3]);
    vMin = std::min(vMin, mesh.vertices()[i + 4]);
    vMax = std::max(vMax, mesh.vertices()[i + 4]);
  }
  EXPECT_FLOAT_EQ(uMax - uMin, 16.f / frontend::kSurfaceMetres);
  EXPECT_FLOAT_EQ(vMax - vMin, 4.f / frontend::kSurfaceMetres);
}

// Near boxes come first, within a surface and across surfaces: a run holds one surface's faces, and the
// run with the nearest face is drawn first.
TEST(BoxMeshTest, FacesAreLaidOutNearestFirstOneRunASurface) {
  const glm::vec3 eye(0.f, 0.f, -10.f);
  const BoxList boxes = {box({0.f, 0.f, 20.f}, glm::vec3(1.f), Surface::Brick),
                         box({0.f, 0.f, 5.f}, glm::vec3(1.f), Surface::Brick),
                         box({3.f, 0.f, 0.f}, glm::vec3(1.f), Surface::Plain),
                         box({0.f, 0.f, 10.f}, glm::vec3(1.f), Surface::Plain)};
  BoxMesh mesh;
  mesh.add(boxes, eye, false, kAll);
  mesh.finish();
  ASSERT_EQ(mesh.runs().size(), 2u);
  EXPECT_EQ(mesh.runs()[0].surface, Surface::Plain);  // its nearest box is 9 m away, brick's 14 m
  EXPECT_EQ(mesh.runs()[1].surface, Surface::Brick);
  EXPECT_EQ(mesh.runs()[0].first, 0u);
  EXPECT_EQ(mesh.runs()[1].first, mesh.runs()[0].count);
  EXPECT_EQ(mesh.runs()[0].count + mesh.runs()[1].count, mesh.indices().size());
  const auto depthOfRunStart = [&](const BoxMesh::Run& run, size_t face) {
    return corner(mesh, mesh.indices()[run.first + 6 * face]).z;
  };
  EXPECT_LT(depthOfRunStart(mesh.runs()[1], 0), 10.f);  // the brick box at 5 m before the one at 20 m
  EXPECT_LT(depthOfRunStart(mesh.runs()[0], 0), 5.f);   // the plain box at 0 before the one at 10 m
  // Boxes the caller leaves out are not there at all.
  BoxMesh culled;
  culled.add(boxes, eye, false, [](const BoxInstance& b) { return b.surface == Surface::Brick; });
  culled.finish();
  ASSERT_EQ(culled.runs().size(), 1u);
  EXPECT_EQ(culled.runs()[0].surface, Surface::Brick);
}

// A face's light is worked out once: the top of a box lit by the sun is brighter than its underside,
// what glows is at full light, and the gun's faces carry their mark to be drawn in front.
TEST(BoxMeshTest, EachFaceCarriesItsLightAndMarks) {
  const auto firstCorner = [](const BoxList& boxes, glm::vec3 eye, bool inFront) {
    BoxMesh mesh;
    mesh.add(boxes, eye, inFront, kAll);
    mesh.finish();
    return std::vector<float>(mesh.vertices().begin(), mesh.vertices().begin() + kFloats);
  };
  const BoxList plain = {box(glm::vec3(0.f), glm::vec3(1.f))};
  const float top = firstCorner(plain, {0.f, 5.f, 0.f}, false)[9];
  const float under = firstCorner(plain, {0.f, -5.f, 0.f}, false)[9];
  EXPECT_GT(top, under);
  BoxList glowing = plain;
  glowing[0].glow = true;
  const std::vector<float> flash = firstCorner(glowing, {0.f, -5.f, 0.f}, true);
  EXPECT_FLOAT_EQ(flash[9], 1.f);
  EXPECT_FLOAT_EQ(flash[10], -1.f);  // plain
  EXPECT_FLOAT_EQ(flash[11], 1.f);   // glows
  EXPECT_FLOAT_EQ(flash[12], 1.f);   // in front
  EXPECT_FLOAT_EQ(firstCorner(plain, {0.f, 5.f, 0.f}, false)[12], 0.f);
}

TEST(BoxMeshTest, ANewFrameStartsEmpty) {
  BoxMesh mesh;
  mesh.add(BoxList{box(glm::vec3(0.f), glm::vec3(1.f))}, {5.f, 5.f, 5.f}, false, kAll);
  mesh.finish();
  ASSERT_FALSE(mesh.indices().empty());
  mesh.clear();
  mesh.finish();
  EXPECT_TRUE(mesh.vertices().empty());
  EXPECT_TRUE(mesh.indices().empty());
  EXPECT_TRUE(mesh.runs().empty());
}

}  // namespace
