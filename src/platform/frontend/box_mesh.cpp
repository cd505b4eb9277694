#include "platform/frontend/box_mesh.h"

#include <algorithm>

#include <glm/glm.hpp>

namespace frontend {

namespace {

// The sun shines down from one side; the sky lights what faces up.
const glm::vec3 kSun = glm::normalize(glm::vec3(-0.4f, -1.f, 0.3f));

glm::vec3 axisOf(const BoxInstance& box, int axis) {
  return glm::vec3(box.place[axis]);
}

// The eye in the box's own frame: along its axes from its centre (the place is rigid).
glm::vec3 localEye(const BoxInstance& box, glm::vec3 eye) {
  const glm::vec3 d = eye - glm::vec3(box.place[3]);
  return {glm::dot(d, axisOf(box, 0)), glm::dot(d, axisOf(box, 1)), glm::dot(d, axisOf(box, 2))};
}

}  // namespace

void BoxMesh::clear() {
  vertices_.clear();
  for (Group& g : groups_) g.indices.clear();
  indices_.clear();
  runs_.clear();
}

void BoxMesh::finish() {
  std::array<size_t, kGroups> order{};
  for (size_t i = 0; i < kGroups; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [this](size_t a, size_t b) { return groups_[a].nearest < groups_[b].nearest; });
  indices_.clear();
  runs_.clear();
  for (size_t g : order) {
    const std::vector<uint32_t>& faces = groups_[g].indices;
    if (faces.empty()) continue;
    runs_.push_back({static_cast<Surface>(static_cast<int>(g) - 1), indices_.size(), faces.size()});
    indices_.insert(indices_.end(), faces.begin(), faces.end());
  }
}

float BoxMesh::distanceTo(const BoxInstance& box, glm::vec3 eye) {
  const glm::vec3 local = localEye(box, eye);
  return glm::length(local - glm::clamp(local, -box.halfSize, box.halfSize));
}

void BoxMesh::addOrdered(glm::vec3 eye, bool inFront) {
  std::stable_sort(order_.begin(), order_.end(),
                   [](const Ordered& a, const Ordered& b) { return a.distance < b.distance; });
  for (const Ordered& o : order_) {
    const BoxInstance& box = *o.box;
    const glm::vec3 local = localEye(box, eye);
    // A face shows only to an eye outside its plane.
    for (int axis = 0; axis < 3; ++axis) {
      if (local[axis] > box.halfSize[axis]) addFace(box, o.distance, axis, 1.f, inFront);
      if (local[axis] < -box.halfSize[axis]) addFace(box, o.distance, axis, -1.f, inFront);
    }
  }
}

void BoxMesh::addFace(const BoxInstance& box, float distance, int axis, float side, bool inFront) {
  // The face's two other axes, and its corners in the box's frame.
  const int u = axis == 0 ? 2 : 0;
  const int v = axis == 1 ? 2 : 1;
  const glm::vec3 normal = axisOf(box, axis) * side;
  float shade = 1.f;
  if (!box.glow) {
    const float sun = std::max(glm::dot(normal, -kSun), 0.f);
    const float sky = 0.5f + 0.5f * normal.y;
    shade = 0.42f + 0.2f * sky + 0.6f * sun;
  }
  const auto base = static_cast<uint32_t>(vertices_.size() / kVertexFloats);
  // The face's centre and its half edges in the world; its surface repeats along the box's own axes
  // (walls along their length and height, floors along both ground axes).
  const glm::vec3 centre = glm::vec3(box.place[3]) + normal * box.halfSize[axis];
  const glm::vec3 alongU = axisOf(box, u) * box.halfSize[u];
  const glm::vec3 alongV = axisOf(box, v) * box.halfSize[v];
  const glm::vec2 repeats = glm::vec2(box.halfSize[u], box.halfSize[v]) / kSurfaceMetres;
  const float surface = static_cast<float>(static_cast<int>(box.surface));
  const float glow = box.glow ? 1.f : 0.f;
  const float front = inFront ? 1.f : 0.f;
  const float corners[4][2] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
  const size_t first = vertices_.size();
  vertices_.resize(first + 4 * kVertexFloats);
  float* out = vertices_.data() + first;
  for (const auto& c : corners) {
    const glm::vec3 world = centre + c[0] * alongU + c[1] * alongV;
    const float corner[kVertexFloats] = {
        world.x,      world.y,      world.z,      c[0] * repeats.x, c[1] * repeats.y,
        box.colour.r, box.colour.g, box.colour.b, box.colour.a,     shade,
        surface,      glow,         front};
    std::copy_n(corner, kVertexFloats, out);
    out += kVertexFloats;
  }
  Group& group = groups_[static_cast<size_t>(static_cast<int>(box.surface) + 1)];
  if (group.indices.empty() || distance < group.nearest) group.nearest = distance;
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) group.indices.push_back(base + i);
}

}  // namespace frontend
