#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/ref.h"

namespace engine {

class NavGrid;

// Walks its object over the scene's NavGrid towards a destination, each frame by scaled time: it speeds
// up by `acceleration` up to `speed`, brakes so as to stop at the end, and turns the object's facing
// towards its motion by at most `angularSpeed` degrees a second (when updateRotation is set). The object
// stays on the floor plane (its height is the grid's plus baseOffset).
//
// A stopped agent (isStopped) stands still at once and keeps its path; clearing the flag walks on from
// rest. Arriving within stoppingDistance of the end stops it and clears the path. Disabling the agent
// (or deactivating its object) drops its path; enabling it puts the object back on the floor cell
// nearest to where it stands.
class NavAgent final : public Component {
 public:
  static constexpr std::string_view kType = "NavAgent";

  float speed = 3.5f;          // world units a second
  float acceleration = 8.f;    // world units a second, each second
  float angularSpeed = 120.f;  // degrees a second
  float stoppingDistance = 0.f;
  float baseOffset = 0.f;
  bool isStopped = false;
  bool updateRotation = true;

  // Plans a way to `p` (or to the floor cell nearest to it); false, with the old path dropped, when there
  // is no grid or no way.
  bool setDestination(glm::vec3 p);
  glm::vec3 destination() const { return destination_; }
  bool hasPath() const { return !corners_.empty(); }
  // Along the path from where the agent stands to its end; 0 without a path.
  float remainingDistance() const;
  glm::vec3 velocity() const { return velocity_; }
  // The corners still ahead, the end included.
  const std::vector<glm::vec3>& path() const { return corners_; }
  void resetPath();
  // Puts the object on the floor cell nearest to `p` (p itself when it is on floor) and drops the path;
  // false when there is no grid.
  bool warp(glm::vec3 p);
  // Whether the object stands on a floor cell of the grid.
  bool isOnNavGrid() const;

  static void describe(Describe<NavAgent>& d);

 protected:
  void onActivate() override;
  void onDeactivate() override;
  void onFrame() override;

 private:
  NavGrid* grid() const;
  void turnTowards(glm::vec3 direction, float dt);
  // NavGrid::isClearLine, answered again without a walk while the line and the grid's cells stay the
  // same: a zombie chasing a player who stands still asks the same question every frame.
  bool clearLine(const NavGrid& g, glm::vec3 from, glm::vec3 to);

  mutable Ref<NavGrid> grid_;
  glm::vec3 destination_{0.f};
  std::vector<glm::vec3> corners_;  // ahead of the agent; the last is the end
  glm::vec3 velocity_{0.f};
  float currentSpeed_ = 0.f;
  uint64_t pathRevision_ = 0;  // the grid's revision the path was planned on
  struct ClearLine {
    glm::vec3 from{0.f}, to{0.f};
    const NavGrid* grid = nullptr;  // none: nothing asked yet
    uint64_t revision = 0;
    bool clear = false;
  };
  mutable ClearLine clearLine_;  // the last question and its answer
};

}  // namespace engine
