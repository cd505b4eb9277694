#include "content/level_scenes.h"

#include <memory>

#include "platform/engine/animation/animation.h"
#include "platform/engine/navigation/nav_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/packages/map_marker.h"
#include "zombies/npc_zombie_ai.h"

namespace content {

namespace {

// The zombie's poses on layer 0, its hit reactions on layer 1 and its death on layer 2. The strike lands
// 0.6 s into each swing of the attack clip.
std::shared_ptr<const engine::AnimationDefinition> zombieAnimation() {
  auto anim = std::make_shared<engine::AnimationDefinition>();
  for (const char* name : {"idle", "walk", "attack", "hit", "hit1", "death"}) anim->addBool(name);
  anim->addState("Idle", 2.f);
  anim->addState("Walk", 1.f);
  anim->addState("Attack", 1.2f);
  anim->addTransition(engine::AnimationDefinition::kAnyState, "Idle", {{"idle", true}});
  anim->addTransition(engine::AnimationDefinition::kAnyState, "Walk", {{"walk", true}});
  anim->addTransition(engine::AnimationDefinition::kAnyState, "Attack", {{"attack", true}});
  // A swing stops as soon as the zombie stops striking (a flinch, a death), so no blow lands after.
  anim->addTransition("Attack", "Idle", {{"attack", false}});
  anim->addEvent("Attack", 0.6f, "PlayerDamge");

  const int hits = anim->addLayer("Hit", 0.f);
  anim->addState("NoHit", 1.f, true, hits);
  anim->addState("Hit", 0.5f, false, hits);
  anim->addState("Hit1", 0.5f, false, hits);
  anim->addTransition("NoHit", "Hit", {{"hit", true}});
  anim->addTransition("NoHit", "Hit1", {{"hit1", true}});
  anim->addTransition("Hit", "NoHit", {{"hit", false}});
  anim->addTransition("Hit1", "NoHit", {{"hit1", false}});

  const int death = anim->addLayer("Death", 0.f);
  anim->addState("Alive", 1.f, true, death);
  anim->addState("Death", 1.5f, false, death);
  anim->addTransition("Alive", "Death", {{"death", true}});
  return anim;
}

// A hit zone with its effect as the first child, hidden until the zone is struck.
engine::SceneObject& addHitZone(engine::SceneObject& body, std::string name, std::string tag, glm::vec3 at) {
  engine::SceneObject& zone = body.createChild(std::move(name));
  zone.setTag(std::move(tag));
  zone.transform().setLocalPosition(at);
  engine::SceneObject& effect = zone.createChild("BloodSplash");
  effect.setActive(false);
  return zone;
}

engine::SceneObject& addEffect(engine::SceneObject& root, std::string name, glm::vec3 at) {
  engine::SceneObject& effect = root.createChild(std::move(name));
  effect.transform().setLocalPosition(at);
  effect.setActive(false);
  return effect;
}

}  // namespace

engine::Template zombieTemplate(const ZombieKind& kind) {
  // The zombies of a kind share one state machine and its pose ids, made with their template.
  std::shared_ptr<const engine::AnimationDefinition> animation = zombieAnimation();
  const NPC_Zombie_AI::PoseIds poses = NPC_Zombie_AI::poseIdsOf(animation);
  return engine::Template{
      "Zombie_" + kind.name, [kind, animation, poses](engine::SceneObject& root) {
        root.transform().setLocalScale(glm::vec3(kind.scale));

        auto& agent = root.add<engine::NavAgent>();
        agent.stoppingDistance = 0.f;
        root.add<engine::AnimationController>().setDefinition(animation);
        auto& body = root.add<engine::RigidBody>();
        body.useGravity = false;
        auto& voice = root.add<engine::AudioSource>();
        root.add<packages::MapMarker>().setEnabled(false);

        auto& zombie = root.add<NPC_Zombie_AI>();
        zombie.usePoseIds(poses);
        for (const FieldSetting& setting : kind.fields) {
          // Each value passed the field's own check when the data was read.
          std::string why;
          if (!zombie.typeInfo().set(zombie, setting.field, setting.value, why))
            root.world().log().errorf("zombie kind \"{}\": {}", kind.name, why);
        }
        zombie.ZombieAudioSource = voice;
        zombie.dieClip = "zombie_die";
        zombie.hitClip = "zombie_hit";
        zombie.attackClip = "zombie_attack";

        // The hit zones belong to the visible body, so a body blown apart can be struck no more.
        engine::SceneObject& mesh = root.createChild("Mesh");
        zombie.aiMesh = mesh;
        auto& torso = addHitZone(mesh, "Body", "bodyparts", {0.f, 0.8f, 0.f}).add<engine::CapsuleCollider>();
        torso.radius = 0.35f;
        torso.height = 1.5f;
        addHitZone(mesh, "Head", "head", {0.f, 1.75f, 0.f}).add<engine::SphereCollider>().radius = 0.22f;

        engine::SceneObject& bar = root.createChild("HealthCanvas");
        bar.transform().setLocalPosition({0.f, 2.2f, 0.f});
        bar.setActive(false);
        auto& fill = bar.createChild("Fill").add<engine::ui::Image>();
        fill.picture = "zombie_health";
        zombie.healthCanvas = bar;
        zombie.healthSlider = fill;

        zombie.CoinsParticle = addEffect(root, "CoinsParticle", {0.f, 1.f, 0.f});
        zombie.deathSmoke = addEffect(root, "DeathSmoke", {0.f, 0.5f, 0.f});
      }};
}

}  // namespace content
