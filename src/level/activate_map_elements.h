#pragma once

#include <vector>

#include "platform/engine.h"

class NPC_Zombie_AI;

// Sits on the full-screen map: each time the map opens it puts every live zombie on it, a fifth of a
// second of real time later (the level stands still while the map is open).
class ActivateMapElements : public engine::Component {
 public:
  static constexpr std::string_view kType = "ActivateMapElements";

  std::vector<engine::Ref<NPC_Zombie_AI>> zombies;
  std::vector<engine::Ref<NPC_Zombie_AI>> nPC_Zombie_AIs;
  // The object under which the map draws its marker pictures.
  engine::Ref<engine::SceneObject> parent;

  engine::Sequence Active_AI_();
  void De_Active_AI_();
  void HideALlmarkers();

  static void describe(engine::Describe<ActivateMapElements>& d);

 protected:
  void onActivate() override;

 private:
  void findZombies();
};
