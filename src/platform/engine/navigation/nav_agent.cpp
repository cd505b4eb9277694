/*
 * Moves an object over a NavGrid along a list of corners, measuring distance in the horizontal
 * plane. setDestination fills the list, and onFrame follows it: it plans again when the grid's
 * revision has changed, picks a speed, drops the corners it passes and turns the object. An empty
 * list means there is no way to follow, and resetPath zeroes speed and velocity along with it. The
 * agent's height comes from the grid's origin plus baseOffset.
 */
#include "platform/engine/navigation/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_grid.h"

namespace engine {

namespace {

glm::vec3 flat(glm::vec3 v) {
  return {v.x, 0.f, v.z};
}

}  // namespace

NavGrid* NavAgent::grid() const {
  NavGrid* g = grid_.get();
  if (!g || !g->isActiveAndEnabled()) {
    g = world().findObjectOfType<NavGrid>();
    grid_ = g;
    // The remembered line test must go with the old grid: another grid could turn up at the same
    // address with the same revision.
    clearLine_ = {};
  }
  return g;
}

bool NavAgent::setDestination(glm::vec3 p) {
  destination_ = p;
  NavGrid* g = grid();
  if (!g) {
    resetPath();
    return false;
  }
  glm::vec3 here = transform().position();
  // Chasing a target that stays in the same cell: move the end of the path, unless that bends it
  // through a wall.
  if (!corners_.empty() && pathRevision_ == g->revision() && g->isWalkable(g->cellAt(p)) &&
      g->cellAt(p) == g->cellAt(corners_.back())) {
    // Only the last leg changes, so only it is tested: from the corner before the end, or from the
    // agent itself when one corner is left.
    glm::vec3 before = corners_.size() > 1 ? corners_[corners_.size() - 2] : here;
    glm::vec3 end(p.x, g->origin().y, p.z);
    if (clearLine(*g, before, end)) {
      corners_.back() = end;
      return true;
    }
  }
  if (!g->findPathSharedAhead(here, p, corners_)) {
    resetPath();
    return false;
  }
  pathRevision_ = g->revision();
  // A search can succeed with no corners to walk; the old speed is cleared, yet the call still
  // reports success.
  if (corners_.empty()) resetPath();
  return true;
}

bool NavAgent::clearLine(const NavGrid& g, glm::vec3 from, glm::vec3 to) {
  const ClearLine key{from, to, &g, g.revision(), false};
  // One answer is kept, so repeated calls with the same ends and an unchanged grid skip the test.
  if (clearLine_.grid != key.grid || clearLine_.revision != key.revision || clearLine_.from != from ||
      clearLine_.to != to) {
    clearLine_ = key;
    clearLine_.clear = g.isClearLine(from, to);
  }
  return clearLine_.clear;
}

float NavAgent::remainingDistance() const {
  if (corners_.empty()) return 0.f;
  glm::vec3 here = transform().position();
  float total = glm::length(flat(corners_.front() - here));
  for (size_t i = 1; i < corners_.size(); ++i) total += glm::length(flat(corners_[i] - corners_[i - 1]));
  return total;
}

void NavAgent::resetPath() {
  corners_.clear();
  velocity_ = glm::vec3(0.f);
  currentSpeed_ = 0.f;
}

bool NavAgent::warp(glm::vec3 p) {
  resetPath();
  NavGrid* g = grid();
  if (!g) return false;
  auto cell = g->nearestWalkable(p);
  if (!cell) return false;
  // A point in a walkable cell keeps its exact x and z; otherwise the agent lands on the centre of
  // the nearest walkable cell.
  glm::vec3 at = g->isWalkable(g->cellAt(p)) ? p : g->cellCenter(*cell);
  at.y = g->origin().y + baseOffset;
  transform().setPosition(at);
  return true;
}

bool NavAgent::isOnNavGrid() const {
  NavGrid* g = grid();
  return g && g->isWalkable(g->cellAt(transform().position()));
}

void NavAgent::onActivate() {
  warp(transform().position());
}

void NavAgent::onDeactivate() {
  resetPath();
}

void NavAgent::onFrame() {
  const float dt = world().time().deltaTime();
  if (corners_.empty() || dt <= 0.f) return;
  NavGrid* g = grid();
  if (!g) {
    resetPath();
    return;
  }
  if (pathRevision_ != g->revision()) {
    // The walls changed under the path: plan again to the same place.
    if (!setDestination(destination_)) return;
  }
  // The corners stay, so clearing isStopped resumes the same way from zero speed.
  if (isStopped) {
    velocity_ = glm::vec3(0.f);
    currentSpeed_ = 0.f;
    return;
  }
  glm::vec3 here = transform().position();
  const float floorY = g->origin().y + baseOffset;
  float remaining = remainingDistance();
  if (remaining <= stoppingDistance) {
    resetPath();
    return;
  }
  // Speed up towards `speed`, and brake so as to come to rest where the way ends.
  float target = std::max(0.f, speed);
  // From v² = 2ad: with acceleration 8 and 1 unit left before the stopping distance, the speed is
  // capped at 4. Without acceleration there is no braking, and the speed jumps straight to its
  // target.
  if (acceleration > 0.f)
    target = std::min(target, std::sqrt(2.f * acceleration * (remaining - stoppingDistance)));
  if (acceleration > 0.f) {
    float change = acceleration * dt;
    currentSpeed_ = currentSpeed_ < target ? std::min(target, currentSpeed_ + change)
                                           : std::max(target, currentSpeed_ - change);
  } else {
    currentSpeed_ = target;
  }
  float travel = currentSpeed_ * dt;
  // A step that would carry the agent to within stoppingDistance of the end finishes the way.
  const bool arrives = travel >= remaining - stoppingDistance;
  if (arrives) travel = remaining - stoppingDistance;
  glm::vec3 pos(here.x, floorY, here.z);
  glm::vec3 heading(0.f);
  // One step can pass several corners: with 0.5 to travel and the first corner 0.2 away, the
  // remaining 0.3 goes along the next leg. A corner at zero distance is dropped and leaves the
  // heading as it was.
  while (travel > 0.f && !corners_.empty()) {
    glm::vec3 to(corners_.front().x, floorY, corners_.front().z);
    glm::vec3 d = to - pos;
    float len = glm::length(d);
    if (len > 0.f) heading = d / len;
    if (len <= travel) {
      pos = to;
      travel -= len;
      corners_.erase(corners_.begin());
    } else {
      pos += heading * travel;
      travel = 0.f;
    }
  }
  transform().setPosition(pos);
  velocity_ = heading * currentSpeed_;
  if (updateRotation && glm::dot(heading, heading) > 0.f) turnTowards(heading, dt);
  if (arrives) {
    corners_.clear();
    velocity_ = glm::vec3(0.f);
    currentSpeed_ = 0.f;
  }
}

void NavAgent::turnTowards(glm::vec3 direction, float dt) {
  glm::quat now = transform().rotation();
  glm::quat want = lookRotation(direction);
  float maxTurn = glm::radians(std::max(0.f, angularSpeed)) * dt;
  const float cosine = glm::dot(now, want);
  // The dot product of two unit quaternions is the cosine of half the angle between them. Its sign
  // is ignored because q and -q are the same rotation, and the cap at 1 keeps rounding from making
  // acos return NaN.
  const float cosHalf = std::min(1.f, std::abs(cosine));
  const float half = std::acos(cosHalf);
  const float angle = 2.f * half;
  if (angle <= maxTurn || angle <= 1e-6f) {
    transform().setRotation(want);
    return;
  }
  // The share of the turn this frame allows: 6 degrees out of 90 gives 1/15.
  const float part = maxTurn / angle;
  // Here sin(half) is close to zero and the division below would be unstable; glm::slerp
  // interpolates linearly for such small angles.
  if (cosHalf > 1.f - std::numeric_limits<float>::epsilon()) {
    transform().setRotation(glm::slerp(now, want, part));
    return;
  }
  // glm::slerp's arc along the shorter way, from the half angle already at hand rather than its own acos.
  const glm::quat toward = cosine < 0.f ? -want : want;
  transform().setRotation((std::sin((1.f - part) * half) * now + std::sin(part * half) * toward) /
                          std::sin(half));
}

void NavAgent::describe(Describe<NavAgent>& d) {
  d.field("speed", &NavAgent::speed).field("acceleration", &NavAgent::acceleration);
  d.field("angularSpeed", &NavAgent::angularSpeed).field("stoppingDistance", &NavAgent::stoppingDistance);
  d.field("isStopped", &NavAgent::isStopped);
}

}  // namespace engine
