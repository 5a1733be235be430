/*
 * Answers ray, sphere sweep and overlap queries and applies the global physics settings. A query
 * flushes the world, runs Bullet's test with a callback that filters by layer and trigger, then
 * repeats the test on the tracked bodies. Multi-hit results are reduced to one hit per collider in
 * a fixed order before being copied out. Queries share scratch buffers, so one must be done with
 * them before the next starts. Gravity, solver passes and the layer matrix are kept apart from the
 * world instance, so they can be set before a world exists.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ValueChecks.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

using phys::FromBt;
using phys::LayerBit;
using phys::ObjOf;
using phys::PhysObject;
using phys::ToBt;
using phys::World;

namespace {

bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// Which colliders a query sees; layers are read live, so a layer change counts at once.
struct QueryFilter {
  // One bit per layer.
  unsigned mask;
  bool triggers;

  bool Accepts(const btBroadphaseProxy* proxy) const {
    return Accepts(ObjOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  // One matching collider is enough to let a whole compound body through; Pick then checks the
  // layer of the part that was hit.
  bool Accepts(const PhysObject* o) const {
    if (!o || o->colliders.empty() || (o->trigger && !triggers)) return false;
    for (const Collider* c : o->colliders)
      if (mask & LayerBit(c->gameObject->layer)) return true;
    return false;
  }
  // The collider a hit on `o` with this child / triangle index stands for; null if filtered.
  Collider* Pick(const btCollisionObject* obj, int index) const {
    const PhysObject* o = ObjOf(obj);
    Collider* c = o->ColliderAt(index);
    // With a single collider Accepts has already checked the layer, so the test is needed just for
    // compounds, where the part hit may be on a layer outside the mask.
    if (o->colliders.size() > 1 && !(mask & LayerBit(c->gameObject->layer))) return nullptr;
    return c;
  }
};

// For a compound shape Bullet puts the child index in m_triangleIndex. Without shape info the
// index is -1.
int IndexOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

struct Hit {
  Collider* collider;
  // From the ray and sweep callbacks this is first a fraction of the path, 0 to 1; the query
  // multiplies it by the path length.
  float distance;
  btVector3 point;
  btVector3 normal;
};

// Keeps the nearest accepted hit.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
  explicit ClosestRay(const QueryFilter& f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = filter.Pick(r.m_collisionObject, IndexOf(r.m_localShapeInfo));
    // Returning the old fraction leaves the ray at its length, so a filtered collider does not
    // hide what lies behind it.
    if (!c) return m_closestHitFraction;
    // Shortens the ray, so later tests report just what is nearer than this hit.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    // A normal given in the object's frame is rotated into world space; it is a direction, so the
    // object's position plays no part.
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  QueryFilter filter;
  Collider* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

// Every hit along a ray: fractions are turned into distances by the caller.
struct AllRay final : btCollisionWorld::RayResultCallback {
  AllRay(const QueryFilter& f, std::vector<Hit>& out) : filter(f), hits(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = filter.Pick(r.m_collisionObject, IndexOf(r.m_localShapeInfo));
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.push_back(
        {c, r.m_hitFraction, btVector3(0, 0, 0),
         normalInWorld ? r.m_hitNormalLocal
                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal});
    // The fraction is left as it was, so the ray is not cut short and farther colliders are still
    // reported.
    return m_closestHitFraction;
  }
  QueryFilter filter;
  std::vector<Hit>& hits;
};

// Collects sweep hits as AllRay does for rays, and leaves the sweep at full length in the same
// way.
struct AllSweep final : btCollisionWorld::ConvexResultCallback {
  AllSweep(const QueryFilter& f, std::vector<Hit>& out) : filter(f), hits(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    Collider* c = filter.Pick(r.m_hitCollisionObject, IndexOf(r.m_localShapeInfo));
    if (!c) return m_closestHitFraction;
    // Despite its name, m_hitPointLocal is in world space for a convex sweep, so it is stored as
    // it is.
    hits.push_back({c, r.m_hitFraction, r.m_hitPointLocal,
                    normalInWorld ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal});
    return m_closestHitFraction;
  }
  QueryFilter filter;
  std::vector<Hit>& hits;
};

// Collects the colliders that touch a probe object. A collider is added once per contact point, so
// `found` can hold duplicates until Overlaps removes them.
struct Touching final : btCollisionWorld::ContactResultCallback {
  Touching(const QueryFilter& f, const btCollisionObject* probe, std::vector<Collider*>& out)
      : filter(f), self(probe), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points a little apart (within its contact margin).
    if (cp.getDistance() > 0.f) return 0.f;
    // Bullet may pass the probe as either object of the pair; the other one, with its own index,
    // is the one found.
    const bool firstIsProbe = w0->getCollisionObject() == self;
    if (Collider* c =
            filter.Pick(firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject(),
                        firstIsProbe ? i1 : i0))
      found.push_back(c);
    return 0.f;
  }
  QueryFilter filter;
  const btCollisionObject* self;
  std::vector<Collider*>& found;
};

// Tracked bodies (small fast triggers) overlapping the box [lo, hi], for the queries that
// Bullet's broadphase cannot answer for them.
template <class F>
void ForTracked(World& w, const QueryFilter& filter, const btVector3& lo, const btVector3& hi,
                F&& visit) {
  if (!filter.triggers) return;  // a tracked body is always a trigger
  for (phys::BodyState* b : w.tracked()) {
    // Tracked bodies are tested directly and not through the broadphase, so needsCollision has to
    // be replaced by this call.
    if (!filter.Accepts(&b->obj)) continue;
    const btCollisionObject* o = b->rb.get();
    // A cheap box test first, so the exact test in `visit` runs just for bodies near the query.
    btVector3 olo, ohi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), olo, ohi);
    if (TestAabbAgainstAabb2(lo, hi, olo, ohi)) visit(o);
  }
}

// Continues a ray over the tracked bodies with the callback already used on the world. The closest
// fraction carries over, so for ClosestRay a tracked body wins only if it is nearer than the hit
// found so far.
void RayTracked(World& w, const QueryFilter& filter, const btVector3& from, const btVector3& to,
                btCollisionWorld::RayResultCallback& cb) {
  // The box around the segment: from (0, 5, 0) to (10, 2, 0) gives corners (0, 2, 0) and (10, 5,
  // 0).
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  // A ray has no orientation, but Bullet takes its ends as transforms.
  const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  ForTracked(w, filter, lo, hi, [&](const btCollisionObject* o) {
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                    o->getWorldTransform(), cb);
  });
}

// Scratch buffers: queries allocate only while these grow.
std::vector<Hit>& HitScratch() {
  // The contents last until the next query that uses the buffer; users must clear it first.
  static std::vector<Hit> v;
  return v;
}
std::vector<Collider*>& ColliderScratch() {
  // Sweep holds its starting overlaps here while it runs, so nothing it calls may use this buffer
  // for something else.
  static std::vector<Collider*> v;
  return v;
}

// The world ready for a query, or null when nothing was ever made.
World* QueryWorld() {
  World* w = World::Peek();
  // Brings pending changes into the world, so the query sees colliders as they are now.
  if (w) w->Flush();
  return w;
}

// Gives the unit vector, so that fraction times length is a true distance whatever the length of
// the input.
bool Direction(const Vector3& direction, btVector3& out) {
  const float len = direction.magnitude();
  // Written as a negation so that a NaN length is refused along with a zero one.
  if (!(len > 1e-12f)) return false;
  out = ToBt(direction / len);
  return true;
}

// Ray length: "unlimited" ends beyond everything; long rays lose precision in Bullet's
// hit fractions.
float Reach(World& w, const btVector3& from, float maxDistance) {
  // Shorter rays keep their length; from 10 km up, infinity included, the world's limit may cut
  // them down.
  if (maxDistance < 1e4f) return maxDistance;
  return std::min(maxDistance, w.LongestUsefulDistance(from));
}

void Fill(RaycastHit& out, const Hit& h) {
  out.point = FromBt(h.point);
  btVector3 n = h.normal;
  // A zero normal, as from a sweep that does not move, is left at zero; normalising it would
  // divide by zero.
  if (n.length2() > 1e-12f) n.normalize();
  out.normal = FromBt(n);
  out.distance = h.distance;
  out.collider = h.collider;
  // For a collider on a body the hit reports the body's transform, which may belong to an object
  // above the collider; for a static collider it is the collider's own.
  const phys::BodyState* body = h.collider->_state ? h.collider->_state->body : nullptr;
  out.rigidbody = body ? body->owner : nullptr;
  out.transform = body ? body->owner->transform : h.collider->transform;
}

// Keeps the nearest hit of each collider, nearest first; ties go by instance id so results do
// not depend on the broadphase's order.
void NearestPerCollider(std::vector<Hit>& hits) {
  // Groups hits by collider with the nearest first, so that unique keeps the nearest. Hits A 5, B
  // 3, A 2 become A 2, A 5, B 3, then A 2, B 3. The pointer order is just for grouping; the second
  // sort replaces it.
  const auto byCollider = [](const Hit& a, const Hit& b) {
    return a.collider != b.collider ? a.collider < b.collider : a.distance < b.distance;
  };
  std::sort(hits.begin(), hits.end(), byCollider);
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) { return a.collider == b.collider; }),
             hits.end());
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance
                                    : a.collider->GetInstanceID() < b.collider->GetInstanceID();
  });
}

int Copy(const std::vector<Hit>& hits, std::span<RaycastHit> results) {
  // Hits arrive nearest first, so when `results` is too short the farthest are dropped.
  const std::size_t n = std::min(hits.size(), results.size());
  for (std::size_t i = 0; i < n; ++i) Fill(results[i], hits[i]);
  return static_cast<int>(n);
}

// Adds the colliders touching a sphere, then leaves `out` sorted by instance id without
// duplicates. Sweep's binary search depends on that order.
void Overlaps(World& w, const btVector3& center, float radius, const QueryFilter& filter,
              std::vector<Collider*>& out) {
  // The probe sphere gets a tiny radius even for a radius of 0, which makes the query a point
  // test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  // The probe just points at the sphere and is not added to the world, so both can live on the
  // stack for the length of this call.
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
  Touching cb(filter, &probe, out);
  w.dynamics().contactTest(&probe, cb);
  const btVector3 r(radius, radius, radius);
  // The same callback is used, so tracked bodies pass through the same filter and land in the same
  // list.
  ForTracked(w, filter, center - r, center + r, [&](const btCollisionObject* o) {
    w.dynamics().contactPairTest(&probe, const_cast<btCollisionObject*>(o), cb);
  });
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
  // unique removes only neighbours, so it needs the sort above.
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Sphere sweep into `hits`: starting overlaps at distance 0, then the first touch of each other
// collider along the path.
void Sweep(World& w, const Vector3& origin, float radius, const Vector3& direction,
           float maxDistance, const QueryFilter& filter, std::vector<Hit>& hits) {
  hits.clear();
  btVector3 dir(0, 0, 0);
  // With no direction or no distance just the starting overlaps are reported. If Direction refuses
  // the input, `dir` stays zero and so do their normals.
  const bool moves = Direction(direction, dir) && maxDistance > 0.f;
  const btVector3 from = ToBt(origin);
  auto& overlapping = ColliderScratch();
  overlapping.clear();
  Overlaps(w, from, radius, filter, overlapping);
  // A starting overlap has no touch point, so the sphere's centre is used, with a normal pointing
  // back along the path.
  for (Collider* c : overlapping) hits.push_back({c, 0.f, from, -dir});
  if (moves) {
    const float reach = Reach(w, from, maxDistance);
    btSphereShape sphere(std::max(radius, 1e-4f));
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), from + dir * reach);
    // Hits before this index are the starting overlaps, whose distance is already final; those
    // from here on still hold fractions.
    const std::size_t first = hits.size();
    AllSweep cb(filter, hits);
    w.dynamics().convexSweepTest(&sphere, start, end, cb);
    btVector3 lo = start.getOrigin(), hi = lo;
    lo.setMin(end.getOrigin());
    hi.setMax(end.getOrigin());
    // Widens the path's box by the radius, so that bodies the sphere merely grazes are tested too.
    const btVector3 r(radius, radius, radius);
    ForTracked(w, filter, lo - r, hi + r, [&](const btCollisionObject* o) {
      // objectQuerySingle runs the sweep against one object; the last argument allows no
      // penetration.
      btCollisionWorld::objectQuerySingle(&sphere, start, end, const_cast<btCollisionObject*>(o),
                                          o->getCollisionShape(), o->getWorldTransform(), cb, 0.f);
    });
    // A collider overlapping at the start is a hit at distance 0 facing back, whatever the
    // cast says about it.
    const auto byId = [](const Collider* a, const Collider* b) {
      return a->GetInstanceID() < b->GetInstanceID();
    };
    // Compacts the cast hits in place: `kept` is where the next survivor goes and never passes
    // `i`.
    std::size_t kept = first;
    for (std::size_t i = first; i < hits.size(); ++i) {
      // Uses the same id order in which Overlaps sorted the list.
      if (std::binary_search(overlapping.begin(), overlapping.end(), hits[i].collider, byId))
        continue;
      // Fraction to distance: 0.25 of a 40 m reach is 10 m.
      hits[i].distance *= reach;
      hits[kept++] = hits[i];
    }
    hits.resize(kept);
  }
  // A collider with several parts or triangles may be hit more than once along the path.
  NearestPerCollider(hits);
}

}  // namespace

Vector3 Physics::gravity() { return World::Gravity(); }

void Physics::SetGravity(const Vector3& g) {
  World::Gravity() = g;
  // The value is already stored, so without a world there is nobody to tell; an existing one must
  // be told to pick it up.
  if (World* w = World::Peek()) w->GravityChanged();
}

void Physics::Simulate(float step) {
  if (World* w = World::Peek()) w->Step(step);
}

void Physics::SyncTransforms() {
  if (World* w = World::Peek()) w->SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0-31 (got " + std::to_string(layer1) + ", " +
               std::to_string(layer2) + ")");
    return;
  }
  std::uint32_t* m = World::LayerMatrix();
  // The matrix is kept symmetric: ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row
  // 5. Both rows must change together.
  const std::uint32_t a = LayerBit(layer1), b = LayerBit(layer2);
  const std::uint32_t before = m[layer1];
  if (ignore) {
    m[layer1] &= ~b;
    m[layer2] &= ~a;
  } else {
    m[layer1] |= b;
    m[layer2] |= a;
  }
  // Both rows change together, so comparing one is enough. If the pair already had this setting,
  // the refresh is skipped.
  if (before != m[layer1])
    if (World* w = World::Peek()) w->RefreshLayers(a | b);
}

int Physics::solverIterations() { return World::SolverIterations(); }

void Physics::SetSolverIterations(int iterations) {
  // Out-of-range values are reported and then clamped, so 0 becomes 1 and the call still takes
  // effect.
  if (iterations < 1 || iterations > PhysicsSettings::kMaxSolverIterations) {
    Log::Error("Physics: " + std::to_string(iterations) + " solver passes is outside 1 to " +
               std::to_string(PhysicsSettings::kMaxSolverIterations) + "; using " +
               std::to_string(std::clamp(iterations, 1, PhysicsSettings::kMaxSolverIterations)));
    iterations = std::clamp(iterations, 1, PhysicsSettings::kMaxSolverIterations);
  }
  World::SolverIterations() = iterations;
  if (World* w = World::Peek()) w->dynamics().getSolverInfo().m_numIterations = solverIterations();
}

// Replaces the current global settings with those of the asset, including layer pairs set earlier
// through IgnoreLayerCollision.
void Physics::Apply(const PhysicsSettings& settings) {
  SetGravity(settings.gravity);
  SetSolverIterations(settings.solverIterations);
  queriesHitTriggers = settings.queriesHitTriggers;
  std::uint32_t* m = World::LayerMatrix();
  std::uint32_t before[32];
  // The old matrix is saved before the reset, to find out later which rows really differ.
  std::copy_n(m, 32, before);
  // Every pair collides until the list below turns it off.
  std::fill_n(m, 32, 0xFFFFFFFFu);
  for (const LayerPair& p : settings.ignoredLayerPairs) {
    if (p.layer1 < 0 || p.layer1 > 31 || p.layer2 < 0 || p.layer2 > 31) {
      Log::Error("PhysicsSettings " + settings.GetName() + ": layers must be 0-31 (got " +
                 std::to_string(p.layer1) + ", " + std::to_string(p.layer2) + ")");
      // A bad pair is skipped; the others still apply.
      continue;
    }
    m[p.layer1] &= ~LayerBit(p.layer2);
    m[p.layer2] &= ~LayerBit(p.layer1);
  }
  // Collects the changed layers into one mask, so the world refreshes once and not per pair.
  // Applying the same pairs again changes no row and costs no refresh.
  std::uint32_t changed = 0;
  for (int l = 0; l < 32; ++l)
    if (before[l] != m[l]) changed |= LayerBit(l);
  if (changed)
    if (World* w = World::Peek()) w->RefreshLayers(changed);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // A layer outside 0-31 counts as not ignored, without an error in the log.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return (World::LayerMatrix()[layer1] & LayerBit(layer2)) == 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      unsigned layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, unsigned layerMask, QueryTriggerInteraction triggers) {
  World* w = QueryWorld();
  btVector3 dir;
  // A zero direction, or a distance that is zero, negative or NaN, is a miss; `hit` is then left
  // untouched.
  if (!w || !Direction(direction, dir) || !(maxDistance > 0.f)) return false;
  const btVector3 from = ToBt(origin);
  const float reach = Reach(*w, from, maxDistance);
  const QueryFilter filter{layerMask, HitTriggers(triggers)};
  ClosestRay cb(filter);
  w->dynamics().rayTest(from, from + dir * reach, cb);
  // Must use the same callback as the world test, so the nearer of the two results remains.
  RayTracked(*w, filter, from, from + dir * reach, cb);
  if (!cb.hit) return false;
  // The fraction refers to the ray really cast, so it is scaled by `reach` and not by maxDistance,
  // which may be longer or infinite.
  const float distance = cb.m_closestHitFraction * reach;
  Fill(hit, {cb.hit, distance, from + dir * distance, cb.normal});
  return true;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                             std::span<RaycastHit> results, float maxDistance, unsigned layerMask,
                             QueryTriggerInteraction triggers) {
  World* w = QueryWorld();
  btVector3 dir;
  // An empty result span returns early, before any ray is cast.
  if (!w || results.empty() || !Direction(direction, dir) || !(maxDistance > 0.f)) return 0;
  const btVector3 from = ToBt(origin);
  const float reach = Reach(*w, from, maxDistance);
  auto& hits = HitScratch();
  hits.clear();
  const QueryFilter filter{layerMask, HitTriggers(triggers)};
  AllRay cb(filter, hits);
  w->dynamics().rayTest(from, from + dir * reach, cb);
  RayTracked(*w, filter, from, from + dir * reach, cb);
  // The callback stored fractions and no points; both are completed here, before sorting and
  // copying.
  for (Hit& h : hits) {
    h.distance *= reach;
    h.point = from + dir * h.distance;
  }
  NearestPerCollider(hits);
  return Copy(hits, results);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, unsigned layerMask,
                         QueryTriggerInteraction triggers) {
  // Hits come nearest first, so a span of one receives the nearest. A collider already touching
  // the sphere at the start counts, at distance 0.
  return SphereCastNonAlloc(origin, radius, direction, std::span<RaycastHit>(&hit, 1), maxDistance,
                            layerMask, triggers) == 1;
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance,
                                unsigned layerMask, QueryTriggerInteraction triggers) {
  World* w = QueryWorld();
  if (!w || results.empty()) return 0;
  auto& hits = HitScratch();
  Sweep(*w, origin, radius, direction, maxDistance, {layerMask, HitTriggers(triggers)}, hits);
  return Copy(hits, results);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius,
                                              unsigned layerMask,
                                              QueryTriggerInteraction triggers) {
  // Uses its own vector because the result goes to the caller; the scratch buffer would be
  // overwritten by the next query.
  std::vector<Collider*> out;
  if (World* w = QueryWorld())
    Overlaps(*w, ToBt(position), radius, {layerMask, HitTriggers(triggers)}, out);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius,
                                   std::span<Collider*> results, unsigned layerMask,
                                   QueryTriggerInteraction triggers) {
  World* w = QueryWorld();
  if (!w || results.empty()) return 0;
  auto& found = ColliderScratch();
  found.clear();
  Overlaps(*w, ToBt(position), radius, {layerMask, HitTriggers(triggers)}, found);
  // The list is in instance id order and not by distance, so a short span receives the lowest ids.
  const std::size_t n = std::min(found.size(), results.size());
  std::copy_n(found.begin(), n, results.begin());
  return static_cast<int>(n);
}

void PhysicsSettings::CheckValues(std::vector<std::string>& problems) const {
  CheckRange(problems, "solverIterations", solverIterations, 1, kMaxSolverIterations);
  // Each component is checked by itself, so one gravity vector can give up to three problems.
  for (float g : {gravity.x, gravity.y, gravity.z}) CheckRange(problems, "gravity", g, -1000, 1000);
}

AEGIS_REGISTER_CLASS(PhysicsSettings);

}  // namespace aegis
