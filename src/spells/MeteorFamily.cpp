/*
 * Flies a meteor along an arc and turns its landing into one area burst. The weapon's OnEmitBullet
 * calls InitMeteor, which picks the aim point and solves the launch velocity; MoveTick then
 * advances the arc until the height limit is reached and Burst deals the damage. Both endings go
 * through EndAfterHit, so OnDestroy adds no second effect.
 */
#include "spells/MeteorFamily.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "util/VectorExtensions.h"

AEGIS_REGISTER_CLASS(aegis::MeteorProjectile);
AEGIS_REGISTER_CLASS(aegis::MeteorWeapon);

namespace aegis {

namespace {
std::string Text(const Vector3& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

std::optional<Vector3> MeteorProjectile::CalculateVelocity(const Vector3& from, const Vector3& to,
                                                           float angle) {
  return Vector3Extensions::CalculateVelocity(from, to, angle);
}

void MeteorProjectile::InitMeteor(float angle) {
  auto* data = dynamic_cast<const MeteorData*>(SpellData.get());
  const Vector3 at = Position();
  const float reach = data ? data->Stats().CircularDistance() : 0.f;
  Vector3 aim = at + transform->forward() * reach;
  // With a reach of 10, a target at exactly 10 is aimed at; one at 10.5 leaves the aim 10 units
  // ahead along the meteor's forward.
  if (Transform* target = Target.get()) {
    const Vector3 t = target->position();
    if (Vector3::Distance(at, t) <= reach) aim = t;
  }
  // A speed of 0 would make every step 0, so the meteor would hang in the air; it counts as no
  // trajectory.
  const std::optional<Vector3> v =
      data && data->Stats().ShotSpeed() > 0.f ? CalculateVelocity(at, aim, angle) : std::nullopt;
  if (!v) {
    Log::Error("Meteor '" + GetName() + "': no trajectory from " + Text(at) + " to " + Text(aim) +
               " at " + std::to_string(angle) + " degrees; it is removed");
    EndAfterHit();  // nothing landed: no effect
    return;
  }
  _velocity = *v;
}

float MeteorProjectile::MoveTick(float dt, float speed) {
  // ShotSpeed acts as a time scale on both motion and gravity: speed 2 with dt 0.02 advances the
  // arc by 0.04 seconds.
  const float step = dt * speed;
  Vector3 p = Position() + _velocity * step;
  _velocity += Physics::gravity() * step;
  // The position is stored before Burst because DealDamage takes its push direction from it.
  SetPosition(p);
  auto* data = dynamic_cast<const MeteorData*>(SpellData.get());
  if (data && p.y <= data->Stats().DestroyYPos()) {
    Burst(p, data->Stats());
    EndAfterHit();  // the scaled impact stands for the end
  }
  return step;
}

void MeteorProjectile::Burst(const Vector3& at, const MeteorStats& stats) {
  if (stats.Aoe() > 0.f) {
    std::array<RaycastHit, 64> hits;
    const int n = Physics::SphereCastNonAlloc(at, stats.Aoe(), Vector3::down, hits, Mathf::Infinity,
                                              Physics::AllLayers);
    // Colliders of one damageable each report a hit: each damageable is hit once per burst.
    std::array<Damageable*, 64> done{};
    int doneCount = 0;
    for (int i = 0; i < n; ++i) {
      Transform* t = hits[static_cast<std::size_t>(i)].transform.get();
      Damageable* d = t ? t->gameObject->GetComponent<Damageable>() : nullptr;
      if (!d || std::find(done.begin(), done.begin() + doneCount, d) != done.begin() + doneCount)
        continue;
      // There is at most one entry per hit, so 64 slots cannot overflow.
      done[static_cast<std::size_t>(doneCount++)] = d;
      DealDamage(d);
    }
  }
  if (GameObject* original = HitTemplate()) {
    GameObject* fx = Instantiate(original, at, Quaternion::identity);
    fx->transform->SetLocalScale(Vector3::one * (1.5f * stats.Aoe()));
  }
}

// Must run after InitBase, as Shot does, because InitMeteor reads SpellData and Target.
void MeteorWeapon::OnEmitBullet(SimpleProjectile* p) {
  SimpleProjectileWeapon::OnEmitBullet(p);
  auto* m = dynamic_cast<MeteorProjectile*>(p);
  const MeteorStats* s = Stat();
  if (m && s) m->InitMeteor(s->Angle());
}

}  // namespace aegis
