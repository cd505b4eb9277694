/*
 * Switches the zombies' map markers on after the map object is activated, and off again on
 * request. Both ways start with findZombies, which rebuilds `zombies` from the world, while
 * `nPC_Zombie_AIs` holds the ones the map is showing.
 */
#include "level/activate_map_elements.h"

#include "platform/packages/map_marker.h"
#include "zombies/npc_zombie_ai.h"

void ActivateMapElements::describe(engine::Describe<ActivateMapElements>& d) {
  d.op("De_Active_AI_", &ActivateMapElements::De_Active_AI_);
  d.op("HideALlmarkers", &ActivateMapElements::HideALlmarkers);
  d.field("zombies", &ActivateMapElements::zombies);
  d.field("nPC_Zombie_AIs", &ActivateMapElements::nPC_Zombie_AIs);
  d.field("parent", &ActivateMapElements::parent);
}

void ActivateMapElements::onActivate() {
  startSequence(Active_AI_());
}

void ActivateMapElements::findZombies() {
  zombies.clear();
  for (NPC_Zombie_AI* zombie : world().findObjectsOfType<NPC_Zombie_AI>()) zombies.emplace_back(zombie);
  log().infof("zombies {}", zombies.size());
}

engine::Sequence ActivateMapElements::Active_AI_() {
  // Cleared before the wait, so the list is empty until the new scan and never shows the previous
  // opening's zombies.
  nPC_Zombie_AIs.clear();
  co_await engine::realSeconds(0.2);
  findZombies();
  for (const auto& ref : zombies) {
    NPC_Zombie_AI* zombie = ref.get();
    // A reference can be empty by the time it is read; such a zombie gets no marker and no list
    // entry.
    if (!zombie) continue;
    nPC_Zombie_AIs.push_back(ref);
    if (auto* marker = zombie->object().get<packages::MapMarker>()) {
      marker->setEnabled(true);
      marker->isActive = true;
    }
  }
}

void ActivateMapElements::De_Active_AI_() {
  // Scans afresh, so zombies that appeared after the map opened are covered too.
  findZombies();
  for (const auto& ref : zombies) {
    NPC_Zombie_AI* zombie = ref.get();
    if (!zombie) continue;
    if (auto* marker = zombie->object().get<packages::MapMarker>()) {
      marker->isActive = false;
      marker->setEnabled(false);
    }
  }
  nPC_Zombie_AIs.clear();
  HideALlmarkers();
}

void ActivateMapElements::HideALlmarkers() {
  engine::SceneObject* container = parent.get();
  if (!container) return;
  for (const auto& child : container->children()) world().destroy(*child);
}
