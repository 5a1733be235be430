// The step: teleports in, Bullet's step, poses out, contacts found and reported.
#include <algorithm>
#include <cmath>

#include "platform/core/CallbackGuard.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace aegis::phys {

namespace {

// Everything a tracked body touches where it stands, filtered like broadphase pairs.
struct TriggerTouch final : btCollisionWorld::ContactResultCallback {
  TriggerTouch(const BodyState* b, std::vector<Collider*>& out) : self(b), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysObject* o = ObjOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return o && o != &self->obj && World::PairAllowed(self->obj, *o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points a little apart (within its contact margin).
    if (cp.getDistance() > kEnterDistance) return 0.f;
    const bool firstIsSelf = w0->getCollisionObject() == self->obj.object;
    const PhysObject* o = ObjOf(firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject());
    Collider* c = o->ColliderAt(firstIsSelf ? i1 : i0);
    if (o->colliders.size() == 1 || LayersCollide(self->obj.layerBits, LayerBit(c->_state->layer)))
      found.push_back(c);
    return 0.f;
  }
  const BodyState* self;
  std::vector<Collider*>& found;
};

// All hits of a trigger body's sweep, filtered like broadphase pairs.
struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
  struct Hit {
    Collider* collider;
    float fraction;
  };
  explicit TriggerSweep(const BodyState* b, std::vector<Hit>& out) : self(b), hits(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysObject* o = ObjOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return o && World::PairAllowed(self->obj, *o);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    const PhysObject* o = ObjOf(r.m_hitCollisionObject);
    Collider* c = o->ColliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (o->colliders.size() > 1 && !LayersCollide(self->obj.layerBits, LayerBit(c->_state->layer)))
      return m_closestHitFraction;
    hits.push_back({c, r.m_hitFraction});
    return m_closestHitFraction;
  }
  const BodyState* self;
  std::vector<Hit>& hits;
};

// The step's passes visit thousands of bullets whose states, bodies and transforms lie apart
// in memory: each pass asks for the lines of the objects a few places ahead, one pointer hop
// per stage, so that it does not wait on every object in turn.
constexpr std::size_t kAhead = 8;

inline void Prefetch(const void* p) { __builtin_prefetch(p); }

void PrefetchBody(const std::vector<BodyState*>& bucket, std::size_t i) {
  if (i + 2 * kAhead < bucket.size()) {
    const BodyState* b = bucket[i + 2 * kAhead];
    Prefetch(b);
    Prefetch(&b->seenVersion);
  }
  if (i + kAhead < bucket.size()) {
    const BodyState* b = bucket[i + kAhead];
    b->transform->Prefetch();
    Prefetch(&b->rb->getWorldTransform());
  }
}

}  // namespace

// ---- the step ------------------------------------------------------------------------------

void World::SyncTransforms() {
  Flush();
  const std::size_t colliders = _colliders.size();
  for (std::size_t i = 0; i < colliders; ++i) {
    if (i + 2 * kAhead < colliders) {
      const ColliderState* ahead = _colliders[i + 2 * kAhead];
      Prefetch(ahead);
      Prefetch(&ahead->seenVersion);
    }
    if (i + kAhead < colliders) {
      const ColliderState* ahead = _colliders[i + kAhead];
      Prefetch(&ahead->gameObject->layer);
      ahead->transform->Prefetch();
    }
    ColliderState* c = _colliders[i];
    const GameObject* go = c->gameObject;
    if (go->layer != c->layer) {
      c->layer = go->layer;
      if (c->body)
        MarkBodyDirty(c->body);
      else
        MarkColliderDirty(c, false, false);
    }
    if (ReportVersion(c) != c->seenComponents) ListenersChanged(c);
    const Transform* t = c->transform;
    const std::uint32_t version = t->changeVersion();
    if (version == c->seenVersion) continue;
    c->seenVersion = version;
    if (!NearScale(t->lossyScale(), c->builtScale)) MarkColliderDirty(c, true, false);
    if (!c->body) {
      if (FindBody(c->owner)) {
        MarkColliderDirty(c, false, true);
      } else if (c->own && c->own->getBroadphaseHandle()) {
        c->own->setWorldTransform(PoseOf(t) * Translation(c->built.center));
        _world->updateSingleAabb(c->own.get());
      }
    } else if (go != c->body->owner->gameObject) {
      // A child collider: it may have left its body or moved against it.
      if (FindBody(c->owner) != c->body) {
        MarkColliderDirty(c, false, true);
      } else {
        const btTransform rel = PoseOf(c->body->owner->transform).inverse() * PoseOf(t);
        if (!NearPose(rel, c->relToBody)) MarkBodyDirty(c->body);
      }
    }
  }
  std::vector<BodyState*> moved;
  for (auto& bucket : _byDepth)
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      PrefetchBody(bucket, i);
      BodyState* b = bucket[i];
      // Caught up when it wakes (its rebuild or the first step after) or is read.
      if (Dormant(b) && !b->hasMovePosition && !b->hasMoveRotation) continue;
      const Transform* t = b->transform;
      const std::uint32_t version = t->changeVersion();
      if (version == b->seenVersion) continue;
      b->seenVersion = version;
      Teleport(b, PoseOf(t));
      if (DepthOf(t) != b->depth) moved.push_back(b);
    }
  for (BodyState* b : moved) {
    TakeOutOfDepth(b);
    PlaceInDepth(b, DepthOf(b->owner->transform));
  }
  Flush();
}

void World::TrackedTouching() {
  // Tracked bodies are in no broadphase: once all have moved, they test each other here, when
  // some of their layers collide at all (bullets usually keep to a layer that ignores itself).
  // A hash grid with cells twice the largest box: a body meets only those sharing a cell,
  // so the cost grows with the number of bodies, not with how many line up along one axis
  // (a volley flies abreast).
  if (!LayersCollide(_trackedLayers, _trackedLayers)) return;
  struct Box {
    btVector3 lo, hi;
    BodyState* b;
  };
  struct Entry {
    int box, next;
    std::int32_t x, y, z;  // the cell
  };
  static std::vector<Box> boxes;
  static std::vector<Entry> entries;
  static std::vector<int> heads;
  static std::vector<Collider*> found;
  // Bodies on layers that ignore themselves ("quiet": a volley of bullets) can only meet bodies
  // of self-colliding layers (a reflected one) when no two quiet layers collide: then only the
  // others go in the grid, and a quiet body just looks into it, if its box reaches theirs at
  // all. Otherwise everyone goes in.
  std::uint32_t quietLayers = 0;
  for (const BodyState* b : _tracked)
    if (!LayersCollide(b->obj.layerBits, b->obj.layerBits)) quietLayers |= b->obj.layerBits;
  const bool splitQuiet = !LayersCollide(quietLayers, quietLayers);
  const auto quiet = [&](const BodyState* b) {
    return splitQuiet && (b->obj.layerBits & ~quietLayers) == 0;
  };
  boxes.clear();
  std::size_t inserted = 0;
  btVector3 loudLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), loudHi = -loudLo;
  std::uint32_t loudLayers = 0;
  btScalar cell = 0;
  const auto boxOf = [&](BodyState* b) {
    Box box{{}, {}, b};
    b->rb->getCollisionShape()->getAabb(b->rb->getWorldTransform(), box.lo, box.hi);
    const btVector3 size = box.hi - box.lo;
    cell = std::max({cell, size.x(), size.y(), size.z()});
    return box;
  };
  // The grid's bodies first, then the quiet ones that may reach them.
  for (BodyState* b : _tracked) {
    if (!b->inWorld || !LayersCollide(b->obj.layerBits, _trackedLayers) || quiet(b)) continue;
    boxes.push_back(boxOf(b));
    loudLo.setMin(boxes.back().lo);
    loudHi.setMax(boxes.back().hi);
    loudLayers |= b->obj.layerBits;
  }
  inserted = boxes.size();
  if (splitQuiet && inserted > 0)
    for (BodyState* b : _tracked) {
      if (!b->inWorld || !quiet(b) || !LayersCollide(b->obj.layerBits, loudLayers)) continue;
      Box box = boxOf(b);
      if (TestAabbAgainstAabb2(box.lo, box.hi, loudLo, loudHi)) boxes.push_back(box);
    }
  if (boxes.size() < 2) return;
  // Twice the largest box: most boxes then sit in one cell.
  cell = std::max(2 * cell, btScalar(0.01));
  const btScalar inv = 1 / cell;
  // Far-flung bodies share cells through wrapping; they then only cost a box test.
  const auto at = [inv](btScalar v) {
    return static_cast<std::int32_t>(
        std::floor(std::clamp(v * inv, btScalar(-1e9), btScalar(1e9))));
  };
  std::size_t buckets = 64;
  while (buckets < inserted * 8) buckets *= 2;
  heads.assign(buckets, -1);
  entries.clear();
  const auto bucketOf = [buckets](std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::uint64_t h = static_cast<std::uint32_t>(x) * 73856093ull ^
                            static_cast<std::uint32_t>(y) * 19349663ull ^
                            static_cast<std::uint32_t>(z) * 83492791ull;
    return static_cast<std::size_t>(h & (buckets - 1));
  };
  const auto touch = [&](BodyState* self, BodyState* other) {
    found.clear();
    TriggerTouch t(self, found);
    _world->contactPairTest(self->rb.get(), other->rb.get(), t);
    for (Collider* c : found) AddTracked(self->obj.colliders.front(), c);
  };
  // Each body meets those already placed in the cells it covers (at most 8: no box is larger
  // than a cell). A pair is tested in one cell only: the one holding the larger low corner.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    const std::int32_t x0 = at(a.lo.x()), y0 = at(a.lo.y()), z0 = at(a.lo.z());
    const std::int32_t x1 = at(a.hi.x()), y1 = at(a.hi.y()), z1 = at(a.hi.z());
    for (std::int32_t x = x0; x <= x1; ++x)
      for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t z = z0; z <= z1; ++z) {
          const std::size_t h = bucketOf(x, y, z);
          for (int e = heads[h]; e >= 0; e = entries[static_cast<std::size_t>(e)].next) {
            const Entry& en = entries[static_cast<std::size_t>(e)];
            if (en.x != x || en.y != y || en.z != z) continue;
            const Box& o = boxes[static_cast<std::size_t>(en.box)];
            const btVector3 lo(std::max(a.lo.x(), o.lo.x()), std::max(a.lo.y(), o.lo.y()),
                               std::max(a.lo.z(), o.lo.z()));
            if (at(lo.x()) != x || at(lo.y()) != y || at(lo.z()) != z) continue;
            if (!TestAabbAgainstAabb2(a.lo, a.hi, o.lo, o.hi) || !PairAllowed(a.b->obj, o.b->obj))
              continue;
            touch(o.b, a.b);
            touch(a.b, o.b);
          }
          if (i >= inserted) continue;  // a quiet body only looks
          entries.push_back({static_cast<int>(i), heads[h], x, y, z});
          heads[h] = static_cast<int>(entries.size() - 1);
        }
  }
}

void World::Step(float dt) {
  if (_stepping || _dispatching) {
    Log::Error("Physics: the world cannot be stepped from inside a step or a contact callback");
    return;
  }
  if (!(dt > 0.f)) return;
  _stepping = true;
  _swept.clear();
  if (dt != _dampingDt) {
    _dampingDt = dt;
    for (auto& bucket : _byDepth)
      for (BodyState* b : bucket) ApplyDamping(b);
  }
  SyncTransforms();
  _trackedLayers = 0;
  for (const BodyState* b : _tracked) _trackedLayers |= b->obj.layerBits;
  for (auto& bucket : _byDepth)
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      if (i + 2 * kAhead < bucket.size()) {
        const BodyState* ahead = bucket[i + 2 * kAhead];
        Prefetch(&ahead->inWorld);
        Prefetch(&ahead->preVelocity);
      }
      if (i + kAhead < bucket.size()) {
        // What a light body's move reads: pose, velocities, forces, gravity and damping.
        const btRigidBody* ahead = bucket[i + kAhead]->rb.get();
        Prefetch(&ahead->getWorldTransform());
        Prefetch(&ahead->getLinearVelocity());
        Prefetch(&ahead->getGravity());
        Prefetch(&ahead->getTotalForce());
        Prefetch(&ahead->getTotalTorque());
        Prefetch(&ahead->getTotalTorque() + 1);  // the damping factors follow the torque
      }
      BodyState* b = bucket[i];
      if (!b->inWorld) continue;
      const bool toMove = b->hasMovePosition || b->hasMoveRotation;
      // A dormant body is in no collision, so nothing reads its velocity before the step.
      if (Dormant(b) && !toMove) continue;
      btRigidBody* rb = b->rb.get();
      if (toMove) {
        const btTransform current = b->ObjectPose();
        const btTransform target(b->hasMoveRotation ? ToBt(b->moveRotation) : current.getRotation(),
                                 b->hasMovePosition ? ToBt(b->movePosition) : current.getOrigin());
        const bool turned = b->hasMoveRotation;
        b->hasMovePosition = b->hasMoveRotation = false;
        if (b->owner->isKinematic()) {
          // The previous pose stays the interpolation pose: Bullet derives the velocity.
          rb->setWorldTransform(target * b->frame);
          rb->activate(true);
          b->moved = true;
          UpdateFollowers(b);
        } else {
          Teleport(b, target);
          b->moved = b->light;  // placed here, not by its transform
          b->turned = b->light && turned;
        }
      }
      b->preVelocity = rb->getLinearVelocity();
      if (b->light) MoveLight(b, dt);
    }
  _trackedBoundsValid = false;  // light bodies have moved
  TrackedTouching();
  _world->stepSimulation(dt, 0, dt);
  WriteBack();
  CollectContacts();
  _stepping = false;
  DispatchContacts();
}

void World::MoveLight(BodyState* b, float dt) {
  // Bullet's own order: forces and gravity, then damping, then the move.
  btRigidBody* rb = b->rb.get();
  btVector3 v = rb->getLinearVelocity();
  btVector3 w = rb->getAngularVelocity();
  // A bullet flies unpushed, undamped and without spin: its velocity stays as it is and only
  // its origin moves, so it skips the force terms, the damping powers and the rotation update.
  const bool pushed =
      !rb->getTotalForce().isZero() || !rb->getTotalTorque().isZero() || !rb->getGravity().isZero();
  const bool damped = rb->getLinearDamping() != 0.f || rb->getAngularDamping() != 0.f;
  if (pushed || damped) {
    v += (rb->getTotalForce() * rb->getInvMass() + rb->getGravity() * rb->getLinearFactor()) * dt;
    w += rb->getInvInertiaTensorWorld() * rb->getTotalTorque() * dt;
    if (rb->getLinearDamping() != 0.f) v *= std::pow(1.f - rb->getLinearDamping(), dt);
    if (rb->getAngularDamping() != 0.f && !w.isZero())
      w *= std::pow(1.f - rb->getAngularDamping(), dt);
    rb->clearForces();
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
  }
  const btTransform from = rb->getWorldTransform();
  btTransform to = from;
  if (w.isZero())
    to.setOrigin(from.getOrigin() + v * dt);
  else
    btTransformUtil::integrateTransform(from, v, w, dt, to);
  // Moving less than its own half size, a body cannot skip over anything.
  if (b->sweep && (to.getOrigin() - from.getOrigin()).length2() >= b->minExtent * b->minExtent)
    to = Sweep(b, from, to);
  // A body that is only ever placed (moved by its transform) keeps its pose: nothing to write.
  const bool turned = !(to.getBasis() == from.getBasis());
  b->moved = b->moved || turned || !(to.getOrigin() == from.getOrigin());
  b->turned = b->turned || turned;
  if (!turned) {
    // Bullet's setCenterOfMassTransform without the inertia update a turn would need, nor the
    // interpolation state: a light body is not in Bullet's world, and its rebuild and teleports
    // set that state afresh.
    rb->setWorldTransform(to);
  } else {
    rb->setCenterOfMassTransform(to);
  }
  TouchingAtRest(b);
}

void World::AddTracked(Collider* self, Collider* other) {
  Pair p;
  p.key = PairKey(self, other);
  p.a = self;
  p.b = other;
  p.distance = -1.f;  // touching
  p.trigger = true;
  _swept.push_back(p);
}

void World::TouchingAtRest(BodyState* b) {
  static std::vector<Collider*> found;
  found.clear();
  TriggerTouch touch(b, found);
  _world->contactTest(b->rb.get(), touch);
  for (Collider* c : found) AddTracked(b->obj.colliders.front(), c);
}

btTransform World::Sweep(BodyState* b, const btTransform& from, const btTransform& to) {
  const btVector3 motion = to.getOrigin() - from.getOrigin();
  // Moving less than its own half size, a body cannot skip over anything.
  if (motion.length2() < b->minExtent * b->minExtent) return to;
  static std::vector<TriggerSweep::Hit> hits;
  hits.clear();
  TriggerSweep sweep(b, hits);
  _world->convexSweepTest(static_cast<const btConvexShape*>(b->rb->getCollisionShape()), from, to,
                          sweep);
  if (hits.empty()) return to;
  Collider* self = b->obj.colliders.front();
  float firstNew = 2.f;
  for (const auto& h : hits) {
    Collider* x = self;
    Collider* y = h.collider;
    const std::uint64_t key = PairKey(x, y);
    const auto it = std::lower_bound(_pairs.begin(), _pairs.end(), key,
                                     [](const Pair& p, std::uint64_t k) { return p.key < k; });
    if (it == _pairs.end() || it->key != key) firstNew = std::min(firstNew, h.fraction);
  }
  const float reach = std::min(firstNew, 1.f);
  for (const auto& h : hits)
    if (h.fraction <= reach) AddTracked(self, h.collider);
  if (firstNew > 1.f) return to;
  // Stop where it first touches something new, so that the contact is reported where it
  // happened and the body does not end up behind what it hit.
  btTransform stop = to;
  stop.setOrigin(from.getOrigin() + motion * firstNew);
  return stop;
}

void World::WriteBack() {
  for (auto& bucket : _byDepth)
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      // Stages: the state, then its transform and pose, then the children list, then the first
      // child (moving the transform marks it).
      if (i + 3 * kAhead < bucket.size()) {
        const BodyState* ahead = bucket[i + 3 * kAhead];
        Prefetch(ahead);
        Prefetch(&ahead->seenVersion);
        Prefetch(&ahead->frame);
      }
      if (i + 2 * kAhead < bucket.size()) {
        const BodyState* ahead = bucket[i + 2 * kAhead];
        ahead->transform->Prefetch();
        Prefetch(&ahead->rb->getWorldTransform());
        Prefetch(ahead->attached.data());
      }
      if (i + kAhead < bucket.size()) {
        const BodyState* ahead = bucket[i + kAhead];
        ahead->transform->PrefetchChildList();
        if (!ahead->attached.empty()) {
          Prefetch(ahead->attached.front());
          Prefetch(&ahead->attached.front()->seenVersion);
        }
      }
      if (i + kAhead / 2 < bucket.size()) bucket[i + kAhead / 2]->transform->PrefetchFirstChild();
      BodyState* b = bucket[i];
      if (!b->inWorld) continue;
      Transform* t = b->transform;
      if (b->light) {
        const bool moved = b->moved, turned = b->turned;
        b->moved = b->turned = false;
        const bool placed = t->changeVersion() == b->seenVersion;
        if (!moved && placed) continue;
        if (!turned && placed) {
          // Only carried along: the transform keeps the rotation it gave the body.
          t->SetPosition(FromBt(b->rb->getWorldTransform()(b->frame.inverse().getOrigin())));
          WroteTransform(b);
          if (b->attached.size() > b->obj.colliders.size()) UpdateFollowers(b);
          continue;
        }
      } else if (b->obj.kinematic) {  // as the flush before the step left it
        if (!b->moved) continue;
        b->moved = false;
      } else if (!b->rb->isActive() && t->changeVersion() == b->seenVersion) {
        continue;
      }
      const btTransform pose = b->ObjectPose();
      t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      WroteTransform(b);
      if (b->attached.size() > b->obj.colliders.size()) UpdateFollowers(b);
    }
}

void World::CollectContacts() {
  _found.clear();
  const auto add = [this](Collider* a, Collider* b, float distance, const btPersistentManifold* m,
                          bool trigger) {
    if (!a || !b || a == b) return;
    Pair p;
    p.key = PairKey(a, b);
    p.a = a;
    p.b = b;
    p.distance = distance;
    p.manifold = m;
    p.trigger = trigger;
    _found.push_back(p);
  };
  const int n = _dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const PhysObject* A = ObjOf(m->getBody0());
    const PhysObject* B = ObjOf(m->getBody1());
    if (!A || !B || A->colliders.empty() || B->colliders.empty()) continue;
    const bool trigger = A->trigger || B->trigger;
    if (A->colliders.size() == 1 && B->colliders.size() == 1) {
      float d = m->getContactPoint(0).getDistance();
      for (int k = 1; k < points; ++k) d = std::min(d, m->getContactPoint(k).getDistance());
      add(A->colliders[0], B->colliders[0], d, m, trigger);
    } else {
      for (int k = 0; k < points; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        Collider* ca = A->ColliderAt(pt.m_index0);
        Collider* cb = B->ColliderAt(pt.m_index1);
        if (!LayersCollide(LayerBit(ca->_state->layer), LayerBit(cb->_state->layer))) continue;
        add(ca, cb, pt.getDistance(), m, trigger);
      }
    }
  }
  _found.insert(_found.end(), _swept.begin(), _swept.end());
  std::sort(_found.begin(), _found.end(), [](const Pair& x, const Pair& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  _found.erase(std::unique(_found.begin(), _found.end(),
                           [](const Pair& x, const Pair& y) { return x.key == y.key; }),
               _found.end());

  // Compare with the pairs touching after the last step.
  _next.clear();
  _events.clear();
  std::size_t i = 0, j = 0;
  while (i < _pairs.size() || j < _found.size()) {
    if (j == _found.size() || (i < _pairs.size() && _pairs[i].key < _found[j].key)) {
      const Pair& gone = _pairs[i++];
      if (gone.trigger && Live(gone.a.get()) && Live(gone.b.get()))
        _events.push_back({ContactEvent::TriggerExit, gone.a, gone.b, {}, {}});
      continue;
    }
    Pair& p = _found[j++];
    if (i < _pairs.size() && _pairs[i].key == p.key) {
      ++i;
      _next.push_back(p);
      continue;
    }
    if (p.distance > kEnterDistance) continue;
    _next.push_back(p);
    if (p.trigger) {
      _events.push_back({ContactEvent::TriggerEnter, p.a, p.b, {}, {}});
      continue;
    }
    // Collision enter: read the contact points now, while the manifold exists.
    ContactEvent e{ContactEvent::CollisionEnter, p.a, p.b, {}, {}};
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    const PhysObject* A = ObjOf(p.manifold->getBody0());
    const PhysObject* B = ObjOf(p.manifold->getBody1());
    const bool aIsBody0 =
        std::find(A->colliders.begin(), A->colliders.end(), a) != A->colliders.end() &&
        std::find(B->colliders.begin(), B->colliders.end(), b) != B->colliders.end();
    const float side = aIsBody0 ? 1.f : -1.f;  // Bullet's normal points from body 1 to body 0
    btVector3 impulse(0, 0, 0);
    for (int k = 0; k < p.manifold->getNumContacts(); ++k) {
      const btManifoldPoint& pt = p.manifold->getContactPoint(k);
      const Collider* c0 = A->ColliderAt(pt.m_index0);
      const Collider* c1 = B->ColliderAt(pt.m_index1);
      if (!((c0 == a && c1 == b) || (c0 == b && c1 == a))) continue;
      const btVector3 normalForA = pt.m_normalWorldOnB * side;
      ContactPoint cp;
      cp.point = FromBt((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
      cp.normal = FromBt(normalForA);
      cp.separation = pt.getDistance();
      cp.thisCollider = a;
      cp.otherCollider = b;
      e.forA.contacts.push_back(cp);
      cp.normal = -cp.normal;
      cp.thisCollider = b;
      cp.otherCollider = a;
      e.forB.contacts.push_back(cp);
      impulse += normalForA * pt.m_appliedImpulse;
    }
    const auto velocityOf = [](const Collider* c) {
      const BodyState* body = c->_state->body;
      if (!body) return Vector3::zero;
      return FromBt(body->owner->isKinematic() ? body->rb->getLinearVelocity() : body->preVelocity);
    };
    const auto describe = [](Collision& out, Collider* other) {
      out.collider = other;
      BodyState* body = other->_state->body;
      out.rigidbody = body ? body->owner : nullptr;
      out.transform = body ? body->owner->transform : other->transform;
      out.gameObject = body ? body->owner->gameObject : other->gameObject;
    };
    describe(e.forA, b);
    describe(e.forB, a);
    e.forA.relativeVelocity = velocityOf(b) - velocityOf(a);
    e.forB.relativeVelocity = -e.forA.relativeVelocity;
    e.forA.impulse = FromBt(impulse);
    e.forB.impulse = -e.forA.impulse;
    _events.push_back(std::move(e));
  }
  _pairs.swap(_next);
}

void World::DispatchContacts() {
  if (_events.empty()) return;
  _dispatching = true;
  // To every component of the side's object, and of its body's object when that is another one
  // (compound bodies), for as long as both colliders stay in the world: any callback may
  // destroy or deactivate either.
  const auto send = [this](const Ref<Collider>& self, const Ref<Collider>& other,
                           const auto& call) {
    _targets.clear();
    GameObject* go = self->gameObject;
    for (const auto& c : go->components()) _targets.emplace_back(c.get());
    if (const BodyState* body = self->_state->body)
      if (body->owner->gameObject != go)
        for (const auto& c : body->owner->gameObject->components()) _targets.emplace_back(c.get());
    for (std::size_t k = 0; k < _targets.size(); ++k) {
      if (!Live(self.get()) || !Live(other.get())) return;
      if (Component* c = _targets[k].get())
        if (c->_awoken) call(c, other.get());
    }
  };
  std::vector<ContactEvent> events;
  events.swap(_events);
  for (ContactEvent& e : events) {
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? e.a : e.b;
      const Ref<Collider>& other = side == 0 ? e.b : e.a;
      if (!Live(self.get()) || !Live(other.get())) break;
      switch (e.kind) {
        case ContactEvent::TriggerEnter:
          send(self, other, [](Component* c, Collider* o) {
            GuardedCall("OnTriggerEnter", c, [&] { c->OnTriggerEnter(o); });
          });
          break;
        case ContactEvent::TriggerExit:
          send(self, other, [](Component* c, Collider* o) {
            GuardedCall("OnTriggerExit", c, [&] { c->OnTriggerExit(o); });
          });
          break;
        case ContactEvent::CollisionEnter: {
          const Collision& collision = side == 0 ? e.forA : e.forB;
          send(self, other, [&collision](Component* c, Collider*) {
            GuardedCall("OnCollisionEnter", c, [&] { c->OnCollisionEnter(collision); });
          });
          break;
        }
      }
    }
  }
  _dispatching = false;
}

}  // namespace aegis::phys
