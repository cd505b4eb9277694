#pragma once

class NPC_Zombie_AI;

// What a zombie tells the level it fights in. The level controller of each map implements it; a zombie
// picks, on its first frame, the first active component implementing it that runs the map being played
// (the stored "mode"), and reports to it at these moments. With none, the zombie logs an error line at
// each moment and goes on fighting.
class ZombieEvents {
 public:
  virtual ~ZombieEvents() = default;

  // The map whose level this listener runs: true for the city, false for the desert.
  virtual bool runsCityMap() const = 0;

  // A zombie died: by bullets at the moment it falls (its coins follow a second later), or blown apart by
  // a rocket. Each zombie dies once.
  virtual void onZombieKilled(NPC_Zombie_AI& zombie) = 0;
  // A bullet struck a zombie whose head has been hit: every such hit counts, and the one that kills comes
  // after its kill.
  virtual void onZombieHeadShot(NPC_Zombie_AI& zombie) = 0;
  // A zombie's blow landed on the player (the strike animation's moment of contact).
  virtual void onZombieBlow(NPC_Zombie_AI& zombie) = 0;
};
