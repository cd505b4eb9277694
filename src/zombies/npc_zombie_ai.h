#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/navigation/nav_agent.h"
#include "platform/shooter.h"
#include "zombies/zombie_events.h"

// A zombie: finds the player on its first frame, then once a frame chases him over the navigation grid
// while he is within `playerRange`, stops and strikes when he is closer than 2.5, flinches after a bullet
// hit and stands idle for good once the player's health is used up. Bullets on its hit zones drain its
// health bar (a head hit kills at once) and it dies with a death animation, coins and smoke; a rocket
// blows it apart. Each death reports to the level (ZombieEvents) and the player's kill count. It only drives
// the parameters of its animation controller and its navigation agent; the assets are the zombie
// template's.
class NPC_Zombie_AI : public engine::Component, public shooter::ProjectileHitHandler {
 public:
  static constexpr std::string_view kType = "NPC_Zombie_AI";
  static constexpr float kStrikeDistance = 2.5f;

  enum zombieModes : int32_t { StandWatch = 0, WalkOnPoints = 1, HuntPlayer = 2 };

  zombieModes AIModes = StandWatch;
  engine::Ref<engine::AnimationController> animator;
  engine::Ref<engine::NavAgent> agent;
  float walkSpeed = 1.f;
  float runSpeed = 2.f;
  float attackSpeed = 1.f;
  engine::Ref<engine::SceneObject> target;
  bool hasTarget = true;
  bool hashit = false;
  bool hasheadshot = false;
  float attackDistance = 0.f;
  float playerRange = 30.f;
  float turnSpeed = 0.f;  // radians a second
  engine::Ref<engine::ui::Image> healthSlider;
  engine::Ref<engine::SceneObject> healthCanvas;
  float aiDamge = 5.f;
  engine::Ref<engine::SceneObject> CoinsParticle;
  engine::Ref<engine::SceneObject> deathSmoke;
  // The level it reports to (ZombieEvents): the city's or the desert's, whichever map is being played.
  engine::Ref<engine::Component> playController;
  engine::Ref<engine::Component> playControllerD;
  engine::Ref<engine::SceneObject> aiMesh;
  engine::Ref<shooter::PlayerCharacter> thirdPersonController;
  engine::Ref<engine::AudioSource> ZombieAudioSource;
  engine::AudioClip dieClip;
  engine::AudioClip hitClip;
  engine::AudioClip attackClip;

  void FindTarget();
  // The behaviour sequence; the caller starts it.
  engine::Sequence AI();
  void ResetTarget();
  void CanSeeTarget();
  void AI_Idle();
  void AI_Walk();
  void AI_Attack();
  void RotateTowardsPlayer();
  float Check_PlayerDistance() const;
  void PlayAudio(const std::string& audioClip);
  // Starts a hit reaction: half a second of flinching.
  void AI_TakeDamge();
  // One bullet hit on the health bar: a body hit lowers it, the hit after it is empty (or a head hit)
  // kills; every hit while the head has been struck counts a head shot.
  void ShowHealth();
  // Death by bullets: death animation, the kill reported at once, coins 1 s later.
  void AI_Death();
  // Death by rocket: the body blown apart, no coins, removed 2 s later.
  void RocketLauncherDamage();
  void ShowCoinsParticles();
  void DeathSmoke();
  // One blow against the player, called by the strike's animation at the moment it lands.
  void PlayerDamge();

  // The hit step of the player's projectiles: bullets and rockets reach a zombie only through here.
  void onProjectileHit(shooter::Projectile& projectile, engine::Collider& collider,
                       const engine::RaycastHit& hit) override;

  // The level of the map being played ("mode"); nullptr when the scene has none of that map.
  ZombieEvents* levelController() const;

  // The pose parameters' ids in one animation definition. The zombies of a kind share theirs, worked out
  // once with their template, so that a zombie's first pose looks up no names.
  struct PoseIds {
    std::shared_ptr<const engine::AnimationDefinition> of;  // none: each zombie looks its ids up by name
    engine::AnimationController::ParameterId idle, walk, attack;
  };
  // Without one of the poses, ids of none, and each zombie's own look-up reports what is missing.
  static PoseIds poseIdsOf(std::shared_ptr<const engine::AnimationDefinition> definition);
  // The ids a controller playing `ids.of` takes; a controller playing another definition looks its own up.
  void usePoseIds(PoseIds ids) { pose_ = {nullptr, std::move(ids)}; }

  static void describe(engine::Describe<NPC_Zombie_AI>& d);

 protected:
  void onActivate() override;
  void onFirstFrame() override;

 private:
  engine::Sequence hitReaction();
  void setPose(bool idle, bool walk, bool attack);
  // Both deaths: ends the hunt for good, stops the agent and pins the body. False when the zombie may
  // not die (not hunting, or dead already).
  bool stopForDeath();
  // The level, or an error line saying what could not reach it.
  ZombieEvents* levelFor(std::string_view what);
  void countKill();

  // The pose parameters' ids and the animator they were taken for, so that a frame's pose costs no search.
  struct Pose {
    engine::Ref<engine::AnimationController> on;
    PoseIds ids;
  };
  Pose pose_;
  // Set at death and never cleared: the level's re-targeting after a heal sets every zombie's hunting
  // flag, and a dead one must neither rise nor die a second time.
  bool dead_ = false;
};
