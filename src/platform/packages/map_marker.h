#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/engine/core/component.h"

namespace packages {

// The map: a container object (a UI rectangle) under which the markers draw their pictures, and the part
// of the world (on the ground plane, x and z) that the container shows.
class Minimap : public engine::Component {
 public:
  static constexpr std::string_view kType = "Minimap";

  engine::Ref<engine::SceneObject> container;
  glm::vec2 worldMin{-50.f, -50.f};
  glm::vec2 worldMax{50.f, 50.f};

  // Where a world position lies inside the container, as an offset from its centre in canvas units
  // (the container's rectangle size; +y down as on the canvas).
  glm::vec2 toMap(glm::vec3 worldPosition) const;

  static void describe(engine::Describe<Minimap>& d);
};

// A marker for its object on the map. While the component is enabled and `isActive` is set it keeps one
// picture under the map's container at the object's place; otherwise, or when the object goes, it
// removes that picture. A picture removed by someone else is drawn again at the next frame.
class MapMarker : public engine::Component {
 public:
  static constexpr std::string_view kType = "MapMarker";

  bool isActive = false;
  std::string picture = "map_marker";
  glm::vec2 size{16.f, 16.f};
  // Empty: the scene's map.
  engine::Ref<Minimap> map;

  // The picture drawn now; nullptr when none.
  engine::SceneObject* drawnPicture() const { return picture_.get(); }

  static void describe(engine::Describe<MapMarker>& d);

 protected:
  void onFrame() override;
  void onDeactivate() override;
  void onDestroy() override;

 private:
  void removePicture();

  engine::Ref<engine::SceneObject> picture_;
};

}  // namespace packages
