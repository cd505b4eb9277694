/*
 * Runs a gun's clip: fire() spends loaded units and creates projectiles, and a coroutine moves
 * ammunition from the store's counter into the clip. Manual reloads and the automatic check in
 * onFrame() both go through startReload(), and the sequence it starts loads through refill().
 * reloading_ and reloadId_ describe the running sequence and are cleared together, at its end or
 * in onDeactivate(). Hooks may decide the amount of a step, veto an automatic reload and react
 * once units are in.
 */
#include "platform/shooter/weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/log.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/shooter/ammo_store.h"
#include "platform/shooter/projectile.h"

namespace shooter {

bool Weapon::fireRateReady() const {
  // A weapon that has not fired yet is ready at once. A rate of zero or less means no limit, which
  // also keeps it out of the division below.
  if (!hasFired_ || fireRate <= 0.f) return true;
  // The shortest gap between shots: a rate of 4 gives 0.25 s, or 250000000 ns.
  const int64_t interval = engine::Time::toNs(1.0 / static_cast<double>(fireRate));
  return world().time().scaledNs() - lastShotNs_ >= interval;
}

bool Weapon::readyToFire() const {
  return isActiveAndEnabled() && !reloading_ && loaded > 0 && fireRateReady();
}

bool Weapon::fire(const Aim& aim, engine::SceneObject* shooterRoot) {
  if (!readyToFire()) return false;
  // The unit is spent and the time noted before onFire runs, so a listener that calls fire() again
  // meets the updated clip and fire rate.
  --loaded;
  hasFired_ = true;
  lastShotNs_ = world().time().scaledNs();

  const float length = glm::length(aim.direction);
  // A zero direction cannot be normalised, so the shot follows the weapon's own forward.
  const glm::vec3 direction = length > 0.f ? aim.direction / length : transform().forward();
  const glm::quat rotation = engine::lookRotation(direction);
  engine::SceneObject* shot = nullptr;
  if (projectile) {
    shot = &world().instantiate(projectile, aim.origin, rotation);
  } else {
    shot = &world().createObject("Bullet");
    shot->transform().setPosition(aim.origin);
    shot->transform().setRotation(rotation);
    shot->add<Projectile>();
  }
  if (auto* p = shot->get<Projectile>()) {
    p->direction = direction;
    p->speed = projectileSpeed;
    p->damage = damage;
    p->maxDistance = range;
    // Either side can make it a rocket: a template already marked as one keeps its flag when the
    // weapon's is off.
    p->isRocketLauncher = p->isRocketLauncher || isRocketLauncher;
    p->ignoreRoot = shooterRoot;
  }
  onFire.invoke();
  return true;
}

AmmoStore* Weapon::store() const {
  if (ammoStore) return ammoStore.get();
  // The search starts at the weapon's own object and climbs, so the nearest store wins over the
  // scene-wide lookup.
  for (engine::SceneObject* o = &object(); o; o = o->parent()) {
    if (auto* s = o->get<AmmoStore>()) return s;
  }
  return world().findObjectOfType<AmmoStore>();
}

AmmoCounter* Weapon::counter() const {
  AmmoStore* s = store();
  return s ? s->entry(ammoKind) : nullptr;
}

int Weapon::reserve() const {
  const AmmoCounter* c = counter();
  return c ? std::max(c->count, 0) : 0;
}

bool Weapon::hasUnloadedAmmo() const {
  return unlimitedAmmo || reserve() > 0;
}

bool Weapon::canLoad() const {
  return loaded < clipSize && hasUnloadedAmmo();
}

bool Weapon::startReload() {
  if (!isActiveAndEnabled() || reloading_ || !canLoad()) return false;
  reloading_ = true;
  reloadId_ = startSequence(reloadSequence());
  return true;
}

engine::Sequence Weapon::reloadSequence() {
  engine::Ref<Weapon> self(this);
  for (;;) {
    co_await engine::seconds(reloadTime);
    const int loadedNow = refill();
    // A hook may have switched the weapon away or removed it meanwhile.
    if (!self || !isActiveAndEnabled()) co_return;
    // Another step follows only in one-at-a-time mode. A step that loaded nothing ends the reload,
    // or a hook that keeps answering 0 would hold it open.
    if (loadedNow <= 0 || !reloadOneAtATime || loaded >= clipSize || !hasUnloadedAmmo()) break;
  }
  reloading_ = false;
  reloadId_ = 0;
  if (auto* h = hooks_.get()) h->onReloadFinished(*this);
}

int Weapon::refill() {
  const int need = reloadOneAtATime ? 1 : clipSize - loaded;
  if (need <= 0) return 0;
  AmmoCounter* c = counter();
  std::optional<int> decided;
  if (auto* h = hooks_.get()) decided = h->refillAmount(*this, need);
  int amount = 0;
  if (decided) {
    // With clipSize 12 and loaded 5, need is 7: a hook answering 9 loads 7 and one answering -2
    // loads 0. No answer falls through to the weapon's own rules.
    amount = std::clamp(*decided, 0, need);
    if (c) c->take(amount);
  } else if (unlimitedAmmo) {
    amount = need;
  } else {
    amount = c ? c->take(need) : 0;
  }
  loaded += amount;
  if (auto* h = hooks_.get()) h->afterRefill(*this);
  return amount;
}

void Weapon::onFirstFrame() {
  hooks_.resolve(world());
  AmmoStore* s = store();
  if (!s) {
    if (!unlimitedAmmo) log().errorf("Weapon {}: no ammunition store in the scene", object().path());
  } else {
    s->counter(ammoKind);  // says so once when the kind is missing
  }
}

void Weapon::onFrame() {
  if (!autoReload || reloading_ || loaded > 0 || !canLoad()) return;
  if (auto* h = hooks_.get(); h && !h->allowAutoReload(*this)) return;
  startReload();
}

void Weapon::onDeactivate() {
  // Switching the weapon away (or disabling it) cuts the reload short; the clip keeps what it got so far.
  if (reloadId_ != 0) stopSequence(reloadId_);
  reloading_ = false;
  reloadId_ = 0;
}

void Weapon::describe(engine::Describe<Weapon>& d) {
  d.field("loaded", &Weapon::loaded);
  d.field("clipSize", &Weapon::clipSize, kClipSizes);
  d.field("ammoKind", &Weapon::ammoKind);
  d.field("reloadTime", &Weapon::reloadTime, kReloadTimes);
  d.field("reloadOneAtATime", &Weapon::reloadOneAtATime);
  d.field("unlimitedAmmo", &Weapon::unlimitedAmmo);
  d.field("autoReload", &Weapon::autoReload);
  d.field("automatic", &Weapon::automatic);
  d.field("fireRate", &Weapon::fireRate, kFireRates);
  d.field("damage", &Weapon::damage, kDamages);
  d.field("projectileSpeed", &Weapon::projectileSpeed, kSpeeds);
  d.field("range", &Weapon::range, kRanges);
  d.field("isRocketLauncher", &Weapon::isRocketLauncher);
  d.field("isReloading", &Weapon::reloading_, engine::ReadOnly);
}

}  // namespace shooter
