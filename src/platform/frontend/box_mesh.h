#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/frontend/box_instance.h"

namespace frontend {

// The boxes of one frame as triangles for a few draws, one a surface: only the faces turned to the eye
// (a box's far faces are always behind its near ones), nearest first so that what they cover fails the
// depth test before it is shaded, and each face's light worked out once, as a face is flat.
class BoxMesh {
 public:
  // Floats a corner: world position (3), surface coordinates in repeats (2), colour (4), light (1),
  // surface (1, -1 plain), glow (1), in front (1: drawn over everything else, the gun in view).
  static constexpr int kVertexFloats = 13;

  // The faces of one surface: `count` indices from `first`.
  struct Run {
    Surface surface = Surface::Plain;
    size_t first = 0;
    size_t count = 0;
  };

  void clear();
  // Adds the boxes that `mayShow` keeps, seen from `eye`; `inFront` marks them to be drawn over
  // everything else.
  template <typename Keep>
  void add(const BoxList& boxes, glm::vec3 eye, bool inFront, Keep mayShow) {
    order_.clear();
    for (const BoxInstance& b : boxes) {
      if (mayShow(b)) order_.push_back({distanceTo(b, eye), &b});
    }
    addOrdered(eye, inFront);
  }
  // Lays the faces added since clear() out as one index list: a run a surface, the run that holds the
  // nearest face first.
  void finish();

  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Run>& runs() const { return runs_; }

  // How far the eye is from the nearest point of the box (0 inside it).
  static float distanceTo(const BoxInstance& box, glm::vec3 eye);

 private:
  static constexpr size_t kGroups = static_cast<size_t>(Surface::Count) + 1;  // the surfaces and plain
  struct Ordered {
    float distance;
    const BoxInstance* box;
  };
  struct Group {
    std::vector<uint32_t> indices;
    float nearest = 0.f;
  };
  void addOrdered(glm::vec3 eye, bool inFront);
  void addFace(const BoxInstance& box, float distance, int axis, float side, bool inFront);

  std::vector<Ordered> order_;
  std::vector<float> vertices_;
  std::array<Group, kGroups> groups_;
  std::vector<uint32_t> indices_;
  std::vector<Run> runs_;
};

}  // namespace frontend
