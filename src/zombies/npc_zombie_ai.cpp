/*
 * Drives a zombie from finding the player to its own removal. onFirstFrame() picks the level
 * controller and the target, then starts AI(), a coroutine that checks the player's distance frame
 * by frame and chooses walking, striking or a hit reaction. Projectile hits arrive outside that
 * loop: they set hashit, which the loop reads, and go through ShowHealth() to AI_Death(), while
 * rockets go straight to RocketLauncherDamage(). Both deaths pass stopForDeath(), which clears
 * hasTarget and so ends the loop. The level hears of kills, head shots and blows through
 * ZombieEvents.
 */
#include "zombies/npc_zombie_ai.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/packages.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace {

// `current` turned towards `towards` by at most `maxRadians`, its length unchanged.
glm::vec3 rotateTowards(glm::vec3 current, glm::vec3 towards, float maxRadians) {
  const float length = glm::length(current);
  // A zero vector has no direction to normalise, and with no turn allowed, as when the frame's
  // deltaTime is 0, the facing stays as it is.
  if (length == 0.f || glm::length(towards) == 0.f || maxRadians <= 0.f) return current;
  const glm::vec3 from = current / length;
  const glm::vec3 to = glm::normalize(towards);
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
  // clamp prevents that.
  const float angle = std::acos(glm::clamp(glm::dot(from, to), -1.f, 1.f));
  // The last step lands on the goal instead of overshooting: with 0.1 rad left and 0.16 allowed,
  // the result points exactly along `towards`.
  if (angle <= maxRadians) return to * length;
  // The cross product gives the turn axis, but it shrinks to nothing for opposite vectors, and
  // normalising it would then give NaN.
  glm::vec3 axis = glm::cross(from, to);
  if (glm::length(axis) < 1e-6f) {
    // Facing straight away: turn about any axis square to the facing.
    axis = glm::cross(from, std::abs(from.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
  }
  return glm::angleAxis(maxRadians, glm::normalize(axis)) * from * length;
}

constexpr int kCoinsPerKill = 200;

void showObject(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get()) o->setActive(shown);
}

// Lifts a death effect out of the zombie, keeping its place in the world, so that it plays on where the
// zombie fell while the body is removed.
void detachEffect(const engine::Ref<engine::SceneObject>& effect) {
  if (engine::SceneObject* attached = effect.get()) attached->setParent(nullptr);
}

}  // namespace

void NPC_Zombie_AI::describe(engine::Describe<NPC_Zombie_AI>& d) {
  d.op("FindTarget", &NPC_Zombie_AI::FindTarget);
  d.op("ResetTarget", &NPC_Zombie_AI::ResetTarget);
  d.op("CanSeeTarget", &NPC_Zombie_AI::CanSeeTarget);
  d.op("AI_Idle", &NPC_Zombie_AI::AI_Idle);
  d.op("AI_Walk", &NPC_Zombie_AI::AI_Walk);
  d.op("AI_Attack", &NPC_Zombie_AI::AI_Attack);
  d.op("RotateTowardsPlayer", &NPC_Zombie_AI::RotateTowardsPlayer);
  d.op("PlayAudio", &NPC_Zombie_AI::PlayAudio);
  d.op("AI_TakeDamge", &NPC_Zombie_AI::AI_TakeDamge);
  d.op("ShowHealth", &NPC_Zombie_AI::ShowHealth);
  d.op("AI_Death", &NPC_Zombie_AI::AI_Death);
  d.op("RocketLauncherDamage", &NPC_Zombie_AI::RocketLauncherDamage);
  // AI_Death() and ShowCoinsParticles() hand "ShowCoinsParticles" and "DeathSmoke" to callLater()
  // as strings, so these names must stay in step with those calls.
  d.op("ShowCoinsParticles", &NPC_Zombie_AI::ShowCoinsParticles);
  d.op("DeathSmoke", &NPC_Zombie_AI::DeathSmoke);
  d.op("PlayerDamge", &NPC_Zombie_AI::PlayerDamge);

  d.field("AIModes", &NPC_Zombie_AI::AIModes, engine::Range{StandWatch, HuntPlayer});
  d.field("animator", &NPC_Zombie_AI::animator);
  d.field("agent", &NPC_Zombie_AI::agent);
  d.field("walkSpeed", &NPC_Zombie_AI::walkSpeed, engine::Range{0.f, 100.f});
  d.field("runSpeed", &NPC_Zombie_AI::runSpeed, engine::Range{0.f, 100.f});
  d.field("attackSpeed", &NPC_Zombie_AI::attackSpeed, engine::Range{0.f, 100.f});
  d.field("target", &NPC_Zombie_AI::target);
  d.field("hasTarget", &NPC_Zombie_AI::hasTarget);
  d.field("hashit", &NPC_Zombie_AI::hashit);
  d.field("hasheadshot", &NPC_Zombie_AI::hasheadshot);
  d.field("attackDistance", &NPC_Zombie_AI::attackDistance, engine::Range{0.f, 1e6f});
  d.field("playerRange", &NPC_Zombie_AI::playerRange, engine::Range{0.f, 1e6f});
  d.field("turnSpeed", &NPC_Zombie_AI::turnSpeed, engine::Range{0.f, 1000.f});
  d.field("healthSlider", &NPC_Zombie_AI::healthSlider);
  d.field("healthCanvas", &NPC_Zombie_AI::healthCanvas);
  d.field("aiDamge", &NPC_Zombie_AI::aiDamge, engine::Range{0.f, 100.f});
  d.field("CoinsParticle", &NPC_Zombie_AI::CoinsParticle);
  d.field("deathSmoke", &NPC_Zombie_AI::deathSmoke);
  d.field("playController", &NPC_Zombie_AI::playController);
  d.field("playControllerD", &NPC_Zombie_AI::playControllerD);
  d.field("aiMesh", &NPC_Zombie_AI::aiMesh);
  d.field("thirdPersonController", &NPC_Zombie_AI::thirdPersonController);
  d.field("ZombieAudioSource", &NPC_Zombie_AI::ZombieAudioSource);
  d.field("dieClip", &NPC_Zombie_AI::dieClip);
  d.field("hitClip", &NPC_Zombie_AI::hitClip);
  d.field("attackClip", &NPC_Zombie_AI::attackClip);
}

void NPC_Zombie_AI::onActivate() {
  agent = object().get<engine::NavAgent>();
  if (engine::NavAgent* a = agent.get()) {
    // Off and on again puts the agent back on the walkable area where the zombie stands.
    a->setEnabled(false);
    a->setEnabled(true);
    a->acceleration = 60.f;
    a->speed = walkSpeed;
  }
}

void NPC_Zombie_AI::onFirstFrame() {
  animator = object().get<engine::AnimationController>();
  agent = object().get<engine::NavAgent>();
  const bool city = profile::Profile(prefs(), log()).playingCity();
  // A controller matches when its runsCityMap() agrees with the map mode stored in the profile. If
  // none is found, the field keeps the value it had.
  if (engine::Component* level = world().findFirstOfBase<ZombieEvents>(
          [city](const ZombieEvents& events) { return events.runsCityMap() == city; })) {
    (city ? playController : playControllerD) = level;
  }
  // AI() tests hasTarget on entry, so the target has to be looked up before the sequence starts.
  FindTarget();
  startSequence(AI());
}

ZombieEvents* NPC_Zombie_AI::levelController() const {
  const bool city = profile::Profile(prefs(), log()).playingCity();
  // The cast gives null both for an empty field and for a component that does not implement
  // ZombieEvents; levelFor() reports that case.
  return dynamic_cast<ZombieEvents*>((city ? playController : playControllerD).get());
}

void NPC_Zombie_AI::FindTarget() {
  engine::SceneObject* player = world().findWithTag("Player");
  target = player;
  thirdPersonController = player ? player->get<shooter::PlayerCharacter>() : nullptr;
  hasTarget = player != nullptr;
}

engine::Sequence NPC_Zombie_AI::AI() {
  while (hasTarget) {
    const float distance = Check_PlayerDistance();
    // Below kStrikeDistance the zombie strikes, and from there up to playerRange it walks. At
    // playerRange or beyond, no new pose or destination is set here.
    if (distance < playerRange) {
      // A hit takes precedence over hunting: while hashit is set, this loop neither turns the
      // zombie nor gives it a new destination.
      if (hashit) {
        AI_TakeDamge();
      } else {
        RotateTowardsPlayer();
        engine::NavAgent* a = agent.get();
        const engine::SceneObject* player = target.get();
        if (a && player) a->setDestination(player->transform().position());
        // Neither the turn nor planning the path moves the zombie or the player: the distance stands.
        if (distance < kStrikeDistance) {
          AI_Attack();
        } else {
          AI_Walk();
        }
      }
    } else if (hashit) {
      AI_TakeDamge();
    }
    const shooter::PlayerCharacter* player = thirdPersonController.get();
    // A dead player ends the hunt: the idle pose is set once, and the loop condition fails when
    // the coroutine resumes.
    if (player && player->currentHealth() <= 0.f) {
      AI_Idle();
      hasTarget = false;
    }
    co_await engine::nextFrame();
  }
}

void NPC_Zombie_AI::ResetTarget() {
  if (dead_) {
    // The dead stay down, whoever set their hunting flag.
    hasTarget = false;
    return;
  }
  startSequence(AI());
}

void NPC_Zombie_AI::CanSeeTarget() {}

NPC_Zombie_AI::PoseIds NPC_Zombie_AI::poseIdsOf(
    std::shared_ptr<const engine::AnimationDefinition> definition) {
  if (!definition) return {};
  PoseIds ids{nullptr, definition->boolId("idle"), definition->boolId("walk"), definition->boolId("attack")};
  // The definition is remembered only when all three ids were found; otherwise `of` stays empty
  // and setPose() asks the animator itself. The move comes last because the lookups above still
  // need the pointer.
  if (ids.idle.index >= 0 && ids.walk.index >= 0 && ids.attack.index >= 0) ids.of = std::move(definition);
  return ids;
}

void NPC_Zombie_AI::setPose(bool idle, bool walk, bool attack) {
  engine::AnimationController* anim = animator.get();
  if (!anim) return;
  // Ids are settled once per animator; later calls with the same one go straight to the setBool
  // calls.
  if (pose_.on.get() != anim) {
    // Ids of the definition the animator plays serve as they are; any other animator's are looked up.
    if (!pose_.ids.of || anim->definition() != pose_.ids.of) {
      pose_.ids = {nullptr, anim->boolId("idle", "setBool"), anim->boolId("walk", "setBool"),
                   anim->boolId("attack", "setBool")};
    }
    pose_.on = anim;
  }
  anim->setBool(pose_.ids.idle, idle);
  anim->setBool(pose_.ids.walk, walk);
  anim->setBool(pose_.ids.attack, attack);
}

void NPC_Zombie_AI::AI_Idle() {
  setPose(true, false, false);
}

void NPC_Zombie_AI::AI_Walk() {
  setPose(false, true, false);
  if (engine::NavAgent* a = agent.get()) a->isStopped = false;
}

void NPC_Zombie_AI::AI_Attack() {
  if (engine::NavAgent* a = agent.get()) a->isStopped = true;
  setPose(false, false, true);
}

void NPC_Zombie_AI::RotateTowardsPlayer() {
  const engine::SceneObject* player = target.get();
  if (!player) return;
  const glm::vec3 direction = player->transform().position() - transform().position();
  // turnSpeed is in radians per second, so a value of 10 at 60 frames per second allows about
  // 0.167 rad in one frame.
  const glm::vec3 facing =
      rotateTowards(transform().forward(), direction, turnSpeed * world().time().deltaTime());
  if (glm::length(facing) > 0.f) transform().setRotation(engine::lookRotation(facing, {0.f, 1.f, 0.f}));
}

float NPC_Zombie_AI::Check_PlayerDistance() const {
  const engine::SceneObject* player = target.get();
  // A player who is gone is out of every range.
  if (!player) return std::numeric_limits<float>::infinity();
  return glm::distance(player->transform().position(), transform().position());
}

void NPC_Zombie_AI::PlayAudio(const std::string& audioClip) {
  if (engine::AudioSource* source = ZombieAudioSource.get()) source->playOneShot(audioClip);
}

void NPC_Zombie_AI::AI_TakeDamge() {
  startSequence(hitReaction());
}

engine::Sequence NPC_Zombie_AI::hitReaction() {
  if (engine::NavAgent* a = agent.get()) a->isStopped = true;
  if (engine::AnimationController* anim = animator.get()) {
    anim->setLayerWeight(1, 1.f);
    setPose(false, false, false);
    // 1..9: "hit" from 6 up, "hit1" below (five chances in nine).
    const int r = world().random().range(1, 10);
    anim->setBool(r >= 6 ? "hit" : "hit1", true);
  }
  co_await engine::seconds(0.5);
  // The animator is fetched again because it may have gone during the wait.
  if (engine::AnimationController* anim = animator.get()) {
    anim->setBool("hit", false);
    anim->setBool("hit1", false);
    anim->setLayerWeight(1, 0.f);
  }
  hashit = false;
}

// --- damage and death

void NPC_Zombie_AI::onProjectileHit(shooter::Projectile& projectile, engine::Collider& collider,
                                    const engine::RaycastHit&) {
  // The projectile asks every parent of the struck zone; the zombie on the zone's root answers.
  engine::SceneObject& zone = collider.object();
  if (&zone.root() != &object()) return;
  const std::string& tag = collider.tag();
  const bool body = tag == "bodyparts";
  const bool head = tag == "head";
  if (!body && !head) return;
  // Rockets skip the health bar and the zone's hit effect and go straight to their own death,
  // whichever zone they struck.
  if (projectile.isRocketLauncher) {
    RocketLauncherDamage();
    return;
  }
  // ShowHealth() can lead to AI_Death() and the level's callbacks, which may remove the zone; the
  // Ref tells afterwards whether it is still there.
  engine::Ref<engine::SceneObject> struck(zone);
  hashit = true;
  if (head) hasheadshot = true;
  ShowHealth();
  engine::SceneObject* z = struck.get();
  if (!z) return;
  if (z->children().empty()) {
    log().errorf("{}: a hit zone with no hit effect to show", z->path());
    return;
  }
  z->children().front()->setActive(true);
}

void NPC_Zombie_AI::ShowHealth() {
  showObject(healthCanvas, true);
  engine::ui::Image* bar = healthSlider.get();
  // Without its bar a zombie reads as having none left.
  if (!bar) log().errorf("{}: no health bar to take the hit", object().path());
  const float fill = bar ? bar->fillAmount() : 0.f;
  // Death is decided on the fill before this hit: with aiDamge at 0.25, four body hits take a full
  // bar of 1 down to 0, and the fifth one kills.
  if (fill > 0.f && !hasheadshot) {
    bar->setFillAmount(fill - aiDamge);
  } else {
    if (bar) bar->setFillAmount(0.f);
    showObject(healthCanvas, false);
    AI_Death();
  }
  // This comes after AI_Death(), so for a killing head shot the level hears of the kill first.
  if (hasheadshot) {
    if (ZombieEvents* level = levelFor("count the head shot")) level->onZombieHeadShot(*this);
  }
}

bool NPC_Zombie_AI::stopForDeath() {
  // The first death wins: later hits, or a rocket striking a zombie that is already dying, get
  // false here, so the kill is counted once.
  if (!hasTarget || dead_) return false;
  hasTarget = false;
  dead_ = true;
  if (engine::NavAgent* a = agent.get()) a->isStopped = true;
  if (auto* body = object().get<engine::RigidBody>()) body->isKinematic = true;
  return true;
}

void NPC_Zombie_AI::countKill() {
  profile::Profile(prefs(), log()).add(profile::keys::TotalKills, 1, 0);
}

void NPC_Zombie_AI::AI_Death() {
  if (!stopForDeath()) return;
  setPose(false, false, false);
  if (engine::AnimationController* anim = animator.get()) {
    anim->setLayerWeight(2, 1.f);
    anim->setBool("death", true);
  }
  // Starts the timetable of the ending: coins after 1 s, smoke 0.5 s later and removal 5 s after
  // that, 6.5 s in total.
  callLater("ShowCoinsParticles", 1.0);
  if (ZombieEvents* level = levelFor("count the kill")) level->onZombieKilled(*this);
  PlayAudio(dieClip);
  countKill();
}

void NPC_Zombie_AI::ShowCoinsParticles() {
  detachEffect(CoinsParticle);
  showObject(CoinsParticle, true);
  profile::Profile(prefs(), log()).add(profile::keys::TotalCoins, kCoinsPerKill, 0);
  callLater("DeathSmoke", 0.5);
}

void NPC_Zombie_AI::DeathSmoke() {
  detachEffect(deathSmoke);
  showObject(deathSmoke, true);
  world().destroy(object(), 5.0);
}

void NPC_Zombie_AI::RocketLauncherDamage() {
  if (!stopForDeath()) return;
  // Detached so that removing the zombie 2 seconds later does not take the effect along.
  detachEffect(CoinsParticle);
  showObject(CoinsParticle, true);
  if (ZombieEvents* level = levelFor("count the kill")) level->onZombieKilled(*this);
  PlayAudio(dieClip);
  if (engine::SceneObject* mesh = aiMesh.get()) {
    world().service<packages::MeshExplosion>().explode(*mesh);
  } else {
    log().errorf("{}: no body to blow apart", object().path());
  }
  countKill();
  world().destroy(object(), 2.0);
}

ZombieEvents* NPC_Zombie_AI::levelFor(std::string_view what) {
  ZombieEvents* level = levelController();
  // The caller's words finish the sentence in the log, as in "to count the kill". Null is still
  // returned, and the callers then skip their callback.
  if (!level) log().errorf("{}: no level controller of the map being played to {}", object().path(), what);
  return level;
}

void NPC_Zombie_AI::PlayerDamge() {
  // The loop in AI() sets only the attack pose and stops the agent; the blow itself lands through
  // this method, which is registered as an op.
  PlayAudio(attackClip);
  if (ZombieEvents* level = levelFor("take the blow")) level->onZombieBlow(*this);
}
