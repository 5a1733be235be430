// Physics layer against bare Bullet on the same scenes, in the same run.
//
// Scene: 40 ragdolls (11 capsule bodies, 10 joints each) on a floor, kicked up in turn so they
// keep tumbling, and 300 bullet-like trigger spheres (r = 0.1, 40 m/s) crossing the field and
// wrapping around. Ratios (numerator / denominator):
//   physics_step_overhead  BM_PhysicsStep_Layer          / BM_PhysicsStep_BareQueries
//     (with continuous bullets: BM_PhysicsStepCcd_Layer / BM_PhysicsStepCcd_BareQueries;
//     without bullets, the layer's own bookkeeping: BM_PhysicsStepRagdolls_Layer / _Bare).
//     The bare side keeps its bullets out of the broad-phase as the layer does; the _vs_bodies
//     lines compare with bullets as Bullet bodies instead (BM_PhysicsStep_Bare).
//   raycast_overhead       BM_PhysicsRaycast_Layer       / BM_PhysicsRaycast_Bare
//   bullets_cost           BM_PhysicsStepCcd_Layer       / BM_PhysicsStepRagdolls_Layer
//   ragdolls_80_p99_vs_bare  the 99th percentile step with 80 ragdolls, layer / bare
//     (BM_Ragdolls80StepP99's counter p99_ratio)
//     (the swept-test alternative: BM_PhysicsStepSweptBullets_Layer)
#include <benchmark/benchmark.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Ratios.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace aegis;

// Builds the same field of ragdolls and bullets twice, once from engine components and once from
// Bullet objects, and times how long each takes to step or to answer raycasts. Both scene classes
// draw bones, placement, kick schedule and flight directions from the shared table and helpers
// below, so a change there reaches both sides. Each constructor fills its world and runs one step;
// RunSteps then times a long loop of Step calls and reads Hits before teardown. The layer side
// lives in global engine state, so only one LayerScene may exist at a time.
constexpr int kRagdolls = 40;
constexpr int kBullets = 300;
// One benchmark iteration runs this many steps: 3000 * 0.02 s = 60 simulated seconds.
constexpr int kSteps = 3000;
constexpr int kRays = 10000;
constexpr float kDt = 0.02f;
constexpr float kBulletRadius = 0.1f;
constexpr float kBulletSpeed = 40.f;
constexpr int kBulletLayer = 8;             // ignores itself: bullets pass through each other
constexpr float kField = 16.f;              // bullets wrap at |x| > kField
constexpr int kKickPeriod = 125;            // steps between two kicks of one ragdoll
// Bullet scales angular velocity by (1 - damping)^dt each step. A drag of 0.05 gives 1 - 0.05 *
// 0.02 = 0.999 per step, and 0.999^50 = 0.9512 over one second, hence 1 - 0.9512 = 0.0488.
constexpr float kAngularDamping = 0.0488f;  // what angular drag 0.05 becomes at 0.02 s steps

// ---- the ragdoll, in its own frame (pelvis centre at the origin) ---------------------------

struct Bone {
  // Index into kBones. A parent must stand before its children, because both MakeRagdoll functions
  // look up the parent's body while walking the table once.
  int parent;      // -1 for the pelvis
  Vector3 center;  // capsule centre
  int axis;        // capsule axis: 0 = x, 1 = y
  // The height is the full length, caps included, so it must be at least twice the radius.
  float radius, height, mass;
  // Given in the ragdoll's frame like the centre; the builders subtract the centre to get the
  // bone's own frame.
  Vector3 anchor;  // joint point with the parent
  Vector3 twist;   // joint twist axis
  // Degrees. Low and high bound the twist, while each swing is a half-angle applied as plus and
  // minus that value.
  float low, high, swing1, swing2;
};

// Pelvis, spine, head, arms (upper, fore) left and right, legs (thigh, shin) left and right.
const std::array<Bone, 11> kBones = {{
    {-1, {0, 0, 0}, 0, 0.12f, 0.34f, 8.f, {}, {}, 0, 0, 0, 0},
    {0, {0, 0.32f, 0}, 1, 0.12f, 0.40f, 10.f, {0, 0.12f, 0}, {0, 1, 0}, -15, 15, 30, 20},
    {1, {0, 0.68f, 0}, 1, 0.10f, 0.26f, 4.f, {0, 0.55f, 0}, {0, 1, 0}, -40, 40, 30, 30},
    {1, {-0.32f, 0.45f, 0}, 0, 0.06f, 0.30f, 3.f, {-0.17f, 0.45f, 0}, {-1, 0, 0}, -30, 60, 70, 50},
    {3, {-0.62f, 0.45f, 0}, 0, 0.05f, 0.30f, 2.f, {-0.47f, 0.45f, 0}, {-1, 0, 0}, -10, 80, 10, 10},
    {1, {0.32f, 0.45f, 0}, 0, 0.06f, 0.30f, 3.f, {0.17f, 0.45f, 0}, {1, 0, 0}, -30, 60, 70, 50},
    {5, {0.62f, 0.45f, 0}, 0, 0.05f, 0.30f, 2.f, {0.47f, 0.45f, 0}, {1, 0, 0}, -10, 80, 10, 10},
    {0, {-0.1f, -0.32f, 0}, 1, 0.08f, 0.40f, 6.f, {-0.1f, -0.12f, 0}, {0, -1, 0}, -20, 20, 60, 20},
    {7, {-0.1f, -0.74f, 0}, 1, 0.06f, 0.40f, 3.5f, {-0.1f, -0.53f, 0}, {0, -1, 0}, 0, 90, 5, 5},
    {0, {0.1f, -0.32f, 0}, 1, 0.08f, 0.40f, 6.f, {0.1f, -0.12f, 0}, {0, -1, 0}, -20, 20, 60, 20},
    {9, {0.1f, -0.74f, 0}, 1, 0.06f, 0.40f, 3.5f, {0.1f, -0.53f, 0}, {0, -1, 0}, 0, 90, 5, 5},
}};

// Rows of eight, 3 m apart. Ragdoll 0 stands at (-10.5, 1.6, -6) and ragdoll 39 at (10.5, 1.6, 6);
// with 80 ragdolls the last row reaches z = 21, still above the floor, which ends at 30.
Vector3 RagdollOrigin(int i) {
  return {-10.5f + 3.f * static_cast<float>(i % 8), 1.6f, -6.f + 3.f * static_cast<float>(i / 8)};
}
// Varies the fall without random numbers, so both sides start from equal poses. The angle stays
// within 25 to 64 degrees: ragdoll 5 gets 25 + 35 = 60, ragdoll 6 gets 25 + 42 % 40 = 27.
Quaternion RagdollTilt(int i) {
  return Quaternion::AngleAxis(25.f + static_cast<float>((i * 7) % 40),
                               Vector3{1.f, 0.3f * static_cast<float>(i % 3), 0.5f}.normalized());
}
// Spreads bullets over the field by modular steps. Bullet 10 gets x = -16 + 370 % 320 / 10 = -11,
// y = 1.3 and z = -7.5 + 530 % 150 / 10 = 0.5. The lowest lane is y = 0.3, which leaves a sphere
// of radius 0.1 clear of the floor top at y = 0.
Vector3 BulletStart(int k) {
  return {-kField + static_cast<float>((k * 37) % 320) / 10.f,
          0.3f + 0.1f * static_cast<float>(k % 13),
          -7.5f + static_cast<float>((k * 53) % 150) / 10.f};
}
// Depends on the index alone, so a bullet must keep its index for as long as the scene lives.
float BulletDirection(int k) { return k % 2 ? 1.f : -1.f; }
// Ragdoll 0 is kicked at steps 0, 125, 250 and ragdoll 1 at 122, 247. As 3 and 125 share no
// factor, up to 125 ragdolls never have two kicks in one step, which spreads the load.
bool KickNow(int step, int ragdoll) { return (step + ragdoll * 3) % kKickPeriod == 0; }
// The joints soon share this with the rest of the body: 40 N·s over the table's total of 51 kg is
// about 0.8 m/s for the whole figure.
constexpr float kKickImpulse = 8.f * 5.f;  // N·s on the pelvis: about 5 m/s up for it

// ---- through the layer -------------------------------------------------------------------

// What a bullet's contact handler does, minus the game: count.
class BulletProbe final : public Component {
 public:
  // Raised by trigger events for bullets with a body, and directly by LayerScene::Step in swept
  // mode, where the bullet has no collider.
  int hits = 0;
  void OnTriggerEnter(Collider*) override { ++hits; }
};

// Discrete and Continuous give a bullet a trigger body with that detection mode; Swept gives it no
// body and casts a sphere instead. BareScene only tells None and Continuous apart from the rest.
enum class Bullets { None, Discrete, Continuous, Swept };

// The scene built from engine components. Construction and destruction both reset the engine, so a
// second instance, or a copy, would reset it under the first.
class LayerScene {
 public:
  LayerScene(bool ragdolls, Bullets bullets, int ragdollCount = kRagdolls) : _mode(bullets) {
    Engine::Reset();
    // Leaves the explicit Simulate calls as the ones that advance the scene, one per Step.
    Physics::autoSimulation = false;
    Physics::IgnoreLayerCollision(kBulletLayer, kBulletLayer);
    Time::fixedDeltaTime = kDt;
    GameObject* floor = GameObject::Create("Floor");
    // With a height of 1 centred at -0.5, the top face lies at y = 0, matching the half extents
    // (30, 0.5, 30) of the bare floor.
    floor->transform->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    if (ragdolls)
      for (int i = 0; i < ragdollCount; ++i) MakeRagdoll(i);
    if (bullets != Bullets::None)
      for (int k = 0; k < kBullets; ++k) MakeBullet(k);
    Physics::Simulate(kDt);  // builds everything
  }
  ~LayerScene() { Engine::Reset(); }
  LayerScene(const LayerScene&) = delete;
  LayerScene& operator=(const LayerScene&) = delete;

  // Applies kicks and bullet moves before simulating, so the step that follows already works with
  // them. Bodies are moved by the simulation and only need wrapping here; swept bullets are moved
  // by hand.
  void Step(int step) {
    for (std::size_t i = 0; i < _pelvis.size(); ++i)
      if (KickNow(step, static_cast<int>(i)))
        _pelvis[i]->AddForce({0, kKickImpulse, 0}, ForceMode::Impulse);
    for (std::size_t k = 0; k < _bullets.size(); ++k) {
      Transform* t = _bullets[k];
      Vector3 p = t->position();
      if (_mode == Bullets::Swept) {
        // Swept test in place of a body: sweep this step's path, then move.
        const Vector3 dir{BulletDirection(static_cast<int>(k)), 0, 0};
        // Room for four hits, so one sweep adds at most four to the count.
        RaycastHit hits[4];
        _probes[k]->hits +=
            Physics::SphereCastNonAlloc(p, kBulletRadius, dir, hits, kBulletSpeed * kDt,
                                        Physics::AllLayers, QueryTriggerInteraction::Collide);
        p += dir * (kBulletSpeed * kDt);
        // Mirroring keeps the overshoot: a bullet at 16.3 reappears at -16.3 and its next 0.8 m
        // step brings it to -15.5, back inside. Wrapping comes after the sweep, so the cast never
        // spans the field.
        if (std::abs(p.x) > kField) p.x = -p.x;
        t->SetPosition(p);
      } else if (std::abs(p.x) > kField) {
        t->SetPosition({-p.x, p.y, p.z});
      }
    }
    Physics::Simulate(kDt);
  }

  // Suited to spotting a scene that stopped colliding, not to comparing sides: this counts trigger
  // entries or cast hits, while BareScene counts sweep hits and contact points.
  long Hits() const {
    long n = 0;
    for (const BulletProbe* p : _probes) n += p->hits;
    return n;
  }

 private:
  // Goes through the table once, posing each bone in world space before adding its body, collider
  // and joint. The pelvis has no parent, so it gets no joint and is remembered for the kicks
  // instead.
  void MakeRagdoll(int i) {
    const Vector3 origin = RagdollOrigin(i);
    const Quaternion tilt = RagdollTilt(i);
    std::array<GameObject*, kBones.size()> bones{};
    for (std::size_t b = 0; b < kBones.size(); ++b) {
      const Bone& def = kBones[b];
      GameObject* go = GameObject::Create(
          "Bone",
          def.parent >= 0 ? bones[static_cast<std::size_t>(def.parent)]->transform : nullptr);
      // Rotates the bone's centre about the pelvis, then shifts it to the ragdoll's place; all
      // bones share the one tilt.
      go->transform->SetPositionAndRotation(origin + tilt * def.center, tilt);
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(def.mass);
      auto* capsule = go->AddComponent<CapsuleCollider>();
      capsule->SetDirection(def.axis);
      capsule->SetRadius(def.radius);
      capsule->SetHeight(def.height);
      bones[b] = go;
      if (def.parent < 0) {
        _pelvis.push_back(rb);
        continue;
      }
      auto* joint = go->AddComponent<CharacterJoint>();
      joint->SetConnectedBody(
          bones[static_cast<std::size_t>(def.parent)]->GetComponent<Rigidbody>());
      // Since bone and ragdoll share the same rotation, a plain subtraction gives the bone-local
      // point. For the left thigh, (-0.1, -0.12, 0) - (-0.1, -0.32, 0) = (0, 0.2, 0), the top end
      // of its capsule.
      joint->SetAnchor(def.anchor - def.center);
      joint->SetAxis(def.twist);
      // Must be perpendicular to the twist axis: jointed bones along x twist about x and swing
      // about y, the others twist about y and swing about z.
      joint->SetSwingAxis(def.axis == 0 ? Vector3::up : Vector3::forward);
      joint->SetLowTwistLimit({def.low});
      joint->SetHighTwistLimit({def.high});
      joint->SetSwing1Limit({def.swing1});
      joint->SetSwing2Limit({def.swing2});
    }
  }

  void MakeBullet(int k) {
    GameObject* go = GameObject::Create("Bullet");
    go->layer = kBulletLayer;
    go->transform->SetPosition(BulletStart(k));
    _bullets.push_back(go->transform);
    _probes.push_back(go->AddComponent<BulletProbe>());
    // A swept bullet stays a bare transform with a probe; Step does its moving and its hit test.
    if (_mode == Bullets::Swept) return;
    auto* rb = go->AddComponent<Rigidbody>();
    // Keeps the bullet at the height BulletStart gave it, so it goes on crossing the ragdolls
    // rather than dropping to the floor.
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(_mode == Bullets::Continuous ? CollisionDetectionMode::Continuous
                                                               : CollisionDetectionMode::Discrete);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(kBulletRadius);
    sphere->SetIsTrigger(true);
    rb->SetVelocity({BulletDirection(k) * kBulletSpeed, 0, 0});
  }

  Bullets _mode;
  // Non-owning pointers into the engine's objects. _bullets and _probes run in parallel, and their
  // index is the bullet number that BulletDirection expects.
  std::vector<Rigidbody*> _pelvis;
  std::vector<Transform*> _bullets;
  std::vector<BulletProbe*> _probes;
};

// ---- bare Bullet -------------------------------------------------------------------------

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// All hits of a bullet's sweep but its own body: what a bare program would write.
struct BareSweep final : btCollisionWorld::ConvexResultCallback {
  explicit BareSweep(const btCollisionObject* self) : me(self) {}
  // Leaves out the bullet itself, which the sweep would otherwise meet at its own pose, then
  // applies Bullet's usual group and mask filter.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != me && ConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
    ++hits;
    // Returning the fraction unchanged, at its initial 1, keeps the sweep at full length.
    // Returning the hit's own fraction would clip it and drop hits farther along.
    return m_closestHitFraction;
  }
  const btCollisionObject* me;
  int hits = 0;
};

// The same scene written straight against Bullet. It owns its shapes, bodies and joints, while the
// world only holds raw pointers to them.
class BareScene {
 public:
  // `queries`: bullets are kept out of the world and find their contacts with their own tests
  // each step (a sweep along the step when continuous, a contact test where they stand), the
  // way the layer keeps its bullets; otherwise they are bodies in Bullet's broad-phase.
  BareScene(bool ragdolls, Bullets bullets, bool queries = false, int ragdollCount = kRagdolls)
      : _sweeps(bullets == Bullets::Continuous), _queries(queries) {
    _world =
        std::make_unique<btDiscreteDynamicsWorld>(&_dispatcher, &_broadphase, &_solver, &_config);
    // Sleeping bodies then skip the bounding box update each step.
    _world->setForceUpdateAllAabbs(false);
    _world->setGravity(btVector3(0, -9.81f, 0));
    auto* floorShape = Keep(std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30)));
    auto floor = std::make_unique<btCollisionObject>();
    floor->setCollisionShape(floorShape);
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    // Bullet multiplies the friction of the two touching bodies, so sqrt(0.6) on each side yields
    // 0.6.
    floor->setFriction(std::sqrt(0.6f));
    _world->addCollisionObject(floor.get());
    _floor = std::move(floor);
    if (ragdolls)
      for (int i = 0; i < ragdollCount; ++i) MakeRagdoll(i);
    if (bullets != Bullets::None) {
      // One shape shared by all bullets; it must exist before MakeBullet, which hands out its
      // pointer.
      _bulletShape = std::make_unique<btSphereShape>(kBulletRadius);
      for (int k = 0; k < kBullets; ++k) MakeBullet(k);
    }
    // Zero substeps makes Bullet take exactly one step of kDt instead of accumulating time.
    // Running it here matches the step in LayerScene's constructor, so both sides enter the timed
    // loop after one step.
    _world->stepSimulation(kDt, 0, kDt);
  }
  // The members holding joints, bodies and floor are destroyed before the world, so they must be
  // unregistered first, joints ahead of the bodies they refer to. Query bullets were never added
  // and need no removal.
  ~BareScene() {
    for (auto& c : _joints) _world->removeConstraint(c.get());
    for (auto& b : _bodies) _world->removeRigidBody(b.get());
    _world->removeCollisionObject(_floor.get());
  }
  BareScene(const BareScene&) = delete;
  BareScene& operator=(const BareScene&) = delete;

  void Step(int step) {
    for (std::size_t i = 0; i < _pelvis.size(); ++i)
      if (KickNow(step, static_cast<int>(i))) {
        // Bullet's impulse call does not wake a sleeping body, so a ragdoll at rest would miss its
        // kick without this.
        _pelvis[i]->activate(true);
        _pelvis[i]->applyCentralImpulse(btVector3(0, kKickImpulse, 0));
      }
    // Query bullets are tested before the step, against the ragdolls as the previous step left
    // them.
    if (_queries) {
      StepQueries();
      _world->stepSimulation(kDt, 0, kDt);
      return;
    }
    for (btRigidBody* b : _bulletBodies) {
      btTransform t = b->getWorldTransform();
      if (std::abs(t.getOrigin().x()) > kField) {
        t.getOrigin().setX(-t.getOrigin().x());
        b->setWorldTransform(t);
        // Both poses move together, so no interpolation pose stays behind on the far side of the
        // field.
        b->setInterpolationWorldTransform(t);
      }
    }
    // Recorded after wrapping and before stepping. Taken any earlier, the start of a wrapped
    // bullet would lie on the other side and its sweep would cross some 32 m of field.
    if (_sweeps)
      for (std::size_t k = 0; k < _bulletBodies.size(); ++k)
        _starts[k] = _bulletBodies[k]->getWorldTransform();
    _world->stepSimulation(kDt, 0, kDt);
    if (_sweeps)
      for (std::size_t k = 0; k < _bulletBodies.size(); ++k) {
        // The bodies have already moved here, so the sweep covers the bullet's real path for this
        // step. In discrete mode with bullets as bodies nothing is counted and Hits stays 0.
        BareSweep cb(_bulletBodies[k]);
        _world->convexSweepTest(_bulletShape.get(), _starts[k],
                                _bulletBodies[k]->getWorldTransform(), cb);
        _hits += cb.hits;
      }
  }

  // Lets the raycast benchmark query Bullet directly, without a wrapper call in between.
  btCollisionWorld& world() { return *_world; }
  long Hits() const { return _hits; }

 private:
  struct CountContacts final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Adds one for each contact point that touches or penetrates; points reported with a
      // positive gap do not count. One pair of shapes can therefore add more than one.
      hits += cp.getDistance() <= 0.f;
      return 0.f;
    }
    long hits = 0;
  };

  // Advances each bullet by 40 * 0.02 = 0.8 m, sweeping that path in continuous mode, and then
  // tests for contact at the new place in both modes. Without the sweep, a sphere 0.2 m wide
  // leaves 0.6 m of each step untested.
  void StepQueries() {
    for (std::size_t k = 0; k < _queryBullets.size(); ++k) {
      btCollisionObject* o = _queryBullets[k].get();
      const btTransform from = o->getWorldTransform();
      btTransform to = from;
      to.getOrigin() += btVector3(BulletDirection(static_cast<int>(k)) * kBulletSpeed * kDt, 0, 0);
      if (_sweeps) {
        BareSweep cb(o);
        _world->convexSweepTest(_bulletShape.get(), from, to, cb);
        _hits += cb.hits;
      }
      // Must follow the sweep, which needs the unwrapped end point, and precede the contact test,
      // which needs the final one.
      if (std::abs(to.getOrigin().x()) > kField) to.getOrigin().setX(-to.getOrigin().x());
      o->setWorldTransform(to);
      CountContacts touching;
      _world->contactTest(o, touching);
      _hits += touching.hits;
    }
  }

  // Takes ownership and returns the typed raw pointer for use in bodies. _shapes is declared
  // before _bodies, so shapes outlive the bodies that use them.
  template <class T>
  T* Keep(std::unique_ptr<T> shape) {
    T* raw = shape.get();
    _shapes.push_back(std::move(shape));
    return raw;
  }

  // Creates a dynamic body, adds it to the world and keeps ownership here. Adding it also assigns
  // the world's gravity, which MakeBullet has to undo.
  btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    // Bullet does not derive inertia from the mass itself; left at zero, the body would not turn
    // under torque.
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_angularDamping = kAngularDamping;
    info.m_friction = std::sqrt(0.6f);  // as the layer's default material: 0.6 per contact
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    auto body = std::make_unique<btRigidBody>(info);
    btRigidBody* raw = body.get();
    _world->addRigidBody(raw);
    _bodies.push_back(std::move(body));
    return raw;
  }

  void MakeRagdoll(int i) {
    const Vector3 origin = RagdollOrigin(i);
    const Quaternion tilt = RagdollTilt(i);
    std::array<btRigidBody*, kBones.size()> bones{};
    for (std::size_t b = 0; b < kBones.size(); ++b) {
      const Bone& def = kBones[b];
      // Bullet's capsule height excludes the round caps. A thigh of height 0.40 and radius 0.08
      // has a cylinder of 0.24.
      const float cylinder = def.height - 2.f * def.radius;
      btCollisionShape* shape =
          def.axis == 0 ? static_cast<btCollisionShape*>(
                              Keep(std::make_unique<btCapsuleShapeX>(def.radius, cylinder)))
                        : Keep(std::make_unique<btCapsuleShape>(def.radius, cylinder));
      const btTransform pose(Bt(tilt), Bt(origin + tilt * def.center));
      bones[b] = AddBody(shape, def.mass, pose);
      if (def.parent < 0) {
        _pelvis.push_back(bones[b]);
        continue;
      }
      // Joint frame: x along the twist axis, y along the swing axis, z completing it.
      const btVector3 x = Bt(def.twist).normalized();
      const btVector3 y = def.axis == 0 ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
      const btVector3 z = x.cross(y);
      // The constructor takes its values row by row, so listing the x parts first puts the three
      // axes in the columns.
      const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
      const btTransform inOwn(basis, Bt(def.anchor - def.center));
      btRigidBody* parent = bones[static_cast<std::size_t>(def.parent)];
      // Expresses the joint frame in the parent's space through the bone's world pose. Both frames
      // coincide in the starting pose, so the joint begins with no offset and zero angles.
      const btTransform inParent =
          parent->getWorldTransform().inverse() * bones[b]->getWorldTransform() * inOwn;
      // Picks the rotation order whose middle axis has the narrower swing, as Euler angles
      // degenerate when the middle one reaches 90 degrees. For an upper arm, swings of 70 and 50
      // select RO_YZX, with z and its 50 degrees in the middle.
      auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
          *bones[b], *parent, inOwn, inParent, def.swing1 <= def.swing2 ? RO_ZYX : RO_YZX);
      const float d = SIMD_RADS_PER_DEG;
      // Equal lower and upper limits of zero lock all translation, leaving a joint that only
      // rotates.
      joint->setLinearLowerLimit(btVector3(0, 0, 0));
      joint->setLinearUpperLimit(btVector3(0, 0, 0));
      joint->setAngularLowerLimit(btVector3(def.low * d, -def.swing1 * d, -def.swing2 * d));
      joint->setAngularUpperLimit(btVector3(def.high * d, def.swing1 * d, def.swing2 * d));
      // The flag turns off collision between the two linked bones, whose capsules meet at the
      // joint.
      _world->addConstraint(joint.get(), true);
      _joints.push_back(std::move(joint));
    }
  }

  void MakeBullet(int k) {
    // These objects never enter the world, so ragdolls and broad-phase do not see them;
    // StepQueries moves and tests them.
    if (_queries) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(_bulletShape.get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(BulletStart(k))));
      o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      _queryBullets.push_back(std::move(o));
      return;
    }
    btRigidBody* b = AddBody(_bulletShape.get(), 1.f,
                             btTransform(btQuaternion::getIdentity(), Bt(BulletStart(k))));
    // Contacts are still found but push nothing, so bullets pass through the ragdolls as triggers
    // do.
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The flag above only stops the world from assigning gravity later. AddBody has already added
    // the body, so the value it received must be cleared as well.
    b->setGravity(btVector3(0, 0, 0));
    b->setLinearVelocity(btVector3(BulletDirection(k) * kBulletSpeed, 0, 0));
    _bulletBodies.push_back(b);
    // Grows along with _bulletBodies so that Step can index both by the same k.
    _starts.emplace_back();
  }

  // Declaration order matters: the dispatcher takes the configuration's address, and the world,
  // declared after the parts it points to, is destroyed before them.
  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher{&_config};
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  std::vector<std::unique_ptr<btCollisionShape>> _shapes;
  std::unique_ptr<btSphereShape> _bulletShape;
  std::unique_ptr<btCollisionObject> _floor;
  std::vector<std::unique_ptr<btRigidBody>> _bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> _joints;
  std::vector<btRigidBody*> _pelvis;
  std::vector<btRigidBody*> _bulletBodies;
  std::vector<btTransform> _starts;
  std::vector<std::unique_ptr<btCollisionObject>> _queryBullets;
  bool _sweeps;
  bool _queries;
  long _hits = 0;
};

// Fixes the queries flag so that RunSteps, which passes just two arguments, can build this variant
// too.
class BareQueryScene : public BareScene {
 public:
  BareQueryScene(bool ragdolls, Bullets bullets) : BareScene(ragdolls, bullets, true) {}
};

// ---- benchmarks --------------------------------------------------------------------------

template <class Scene>
void RunSteps(benchmark::State& state, bool ragdolls, Bullets bullets) {
  // Overwritten on each iteration, so the counter reports the hits of one run of kSteps, not a
  // total.
  long hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(ragdolls, bullets);
    state.ResumeTiming();
    for (int step = 0; step < kSteps; ++step) scene->Step(step);
    state.PauseTiming();
    hits = scene->Hits();
    // Destroyed while the clock is paused, which keeps teardown out of the measured time.
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_PhysicsStep_Layer(benchmark::State& s) { RunSteps<LayerScene>(s, true, Bullets::Discrete); }
void BM_PhysicsStep_Bare(benchmark::State& s) { RunSteps<BareScene>(s, true, Bullets::Discrete); }
void BM_PhysicsStepCcd_Layer(benchmark::State& s) {
  RunSteps<LayerScene>(s, true, Bullets::Continuous);
}
void BM_PhysicsStepCcd_Bare(benchmark::State& s) {
  RunSteps<BareScene>(s, true, Bullets::Continuous);
}
void BM_PhysicsStep_BareQueries(benchmark::State& s) {
  RunSteps<BareQueryScene>(s, true, Bullets::Discrete);
}
void BM_PhysicsStepCcd_BareQueries(benchmark::State& s) {
  RunSteps<BareQueryScene>(s, true, Bullets::Continuous);
}
void BM_PhysicsStepRagdolls_Layer(benchmark::State& s) {
  RunSteps<LayerScene>(s, true, Bullets::None);
}
void BM_PhysicsStepRagdolls_Bare(benchmark::State& s) {
  RunSteps<BareScene>(s, true, Bullets::None);
}
void BM_PhysicsStepSweptBullets_Layer(benchmark::State& s) {
  RunSteps<LayerScene>(s, true, Bullets::Swept);
}

// The slow steps of many tumbling ragdolls: both sides step the same 80-ragdoll scene in turn,
// step by step, so both see the same moments of the machine; the counter is the layer's 99th
// percentile step over bare Bullet's.
constexpr int kManyRagdolls = 80;
constexpr int kPercentileSteps = 1000;

// Takes a copy because it sorts. With 1000 samples it returns index 990, leaving nine slower steps
// above it. The input must not be empty.
double Percentile99(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_Ragdolls80StepP99(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double layerP99 = 0, bareP99 = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double> layerMs, bareMs;
    layerMs.reserve(kPercentileSteps);
    bareMs.reserve(kPercentileSteps);
    {
      // Both scenes live side by side in this block. The clock is paused before the block ends, so
      // neither construction nor destruction is timed.
      LayerScene layer(true, Bullets::None, kManyRagdolls);
      BareScene bare(true, Bullets::None, false, kManyRagdolls);
      state.ResumeTiming();
      for (int step = 0; step < kPercentileSteps; ++step) {
        auto t0 = Clock::now();
        layer.Step(step);
        // Ends the layer's interval and starts the bare one, so no time falls between the two.
        auto t1 = Clock::now();
        bare.Step(step);
        auto t2 = Clock::now();
        layerMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        bareMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
      }
      state.PauseTiming();
    }
    layerP99 = Percentile99(layerMs);
    bareP99 = Percentile99(bareMs);
    state.ResumeTiming();
  }
  state.counters["layer_p99_ms"] = layerP99;
  state.counters["bare_p99_ms"] = bareP99;
  state.counters["p99_ratio"] = layerP99 / bareP99;
}

// Rays from above the resting field, tilted at random; the same 10,000 for both sides.
struct Rays {
  std::vector<Vector3> from, dir;
  Rays() {
    // A fixed seed gives each benchmark the same sequence, and braced lists evaluate left to
    // right, so the order of draws is fixed too.
    Random::InitState(7);
    for (int i = 0; i < kRays; ++i) {
      // The start area reaches past the 40-ragdoll grid, whose centres end at x = 10.5 and z = 6.
      from.push_back({Random::Range(-13.f, 13.f), 4.f, Random::Range(-8.f, 8.f)});
      dir.push_back(
          Vector3{Random::Range(-0.5f, 0.5f), -1.f, Random::Range(-0.5f, 0.5f)}.normalized());
    }
  }
};
// Long enough for each ray to reach the floor if nothing stops it earlier: from 4 m up at the
// steepest tilt that takes 4 * sqrt(1.5), about 4.9 m.
constexpr float kRayLength = 30.f;

void BM_PhysicsRaycast_Layer(benchmark::State& state) {
  const Rays rays;
  LayerScene scene(true, Bullets::None);
  double sum = 0;
  int hits = 0;
  for (auto _ : state) {
    // Restarted for each pass so the counter stays at hits per kRays, while sum runs on across
    // passes to keep the results in use.
    hits = 0;
    for (int i = 0; i < kRays; ++i) {
      RaycastHit hit;
      if (Physics::Raycast(rays.from[static_cast<std::size_t>(i)],
                           rays.dir[static_cast<std::size_t>(i)], hit, kRayLength)) {
        ++hits;
        sum += hit.distance + hit.point.y + hit.normal.y;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["hits"] = hits;
}

void BM_PhysicsRaycast_Bare(benchmark::State& state) {
  const Rays rays;
  BareScene scene(true, Bullets::None);
  double sum = 0;
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kRays; ++i) {
      const btVector3 from = Bt(rays.from[static_cast<std::size_t>(i)]);
      // Bullet takes end points rather than a direction and a length; the hit fraction is turned
      // back into metres below, so 0.1 stands for 3 m.
      const btVector3 to = from + Bt(rays.dir[static_cast<std::size_t>(i)]) * kRayLength;
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      scene.world().rayTest(from, to, cb);
      if (cb.hasHit()) {
        ++hits;
        sum += cb.m_closestHitFraction * kRayLength + cb.m_hitPointWorld.y() +
               cb.m_hitNormalWorld.normalized().y();
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["hits"] = hits;
}

// The reported time covers a whole iteration of kSteps steps; 1500 ms would mean 0.5 ms per step.
BENCHMARK(BM_PhysicsStep_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStep_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepCcd_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepCcd_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStep_BareQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepCcd_BareQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepRagdolls_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepRagdolls_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepSweptBullets_Layer)->Unit(benchmark::kMillisecond);
// One iteration is enough, since the percentiles come from the inner loop and another iteration
// would only overwrite them.
BENCHMARK(BM_Ragdolls80StepP99)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PhysicsRaycast_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsRaycast_Bare)->Unit(benchmark::kMillisecond);

// Benchmarks are named by string here, so renaming one means changing its entries too. Each macro
// builds its variable name from the source line, so two entries cannot share a line.
AEGIS_BENCH_RATIO("physics_step_overhead", "BM_PhysicsStep_Layer", "BM_PhysicsStep_BareQueries");
AEGIS_BENCH_RATIO("physics_step_overhead_ccd", "BM_PhysicsStepCcd_Layer",
                  "BM_PhysicsStepCcd_BareQueries");
// Against bullets as bodies in Bullet's broad-phase: what keeping them out saves (informational).
AEGIS_BENCH_RATIO("physics_step_overhead_vs_bodies", "BM_PhysicsStep_Layer", "BM_PhysicsStep_Bare");
AEGIS_BENCH_RATIO("physics_step_overhead_ccd_vs_bodies", "BM_PhysicsStepCcd_Layer",
                  "BM_PhysicsStepCcd_Bare");
AEGIS_BENCH_RATIO("physics_step_overhead_ragdolls", "BM_PhysicsStepRagdolls_Layer",
                  "BM_PhysicsStepRagdolls_Bare");
AEGIS_BENCH_COUNTER("ragdolls_80_p99_vs_bare", "BM_Ragdolls80StepP99", "p99_ratio");
AEGIS_BENCH_RATIO("raycast_overhead", "BM_PhysicsRaycast_Layer", "BM_PhysicsRaycast_Bare");
// The numerator contains the ragdolls as well, so 1.0 would mean free bullets and 1.3 that they
// add 30 percent to the step.
AEGIS_BENCH_RATIO("bullets_cost", "BM_PhysicsStepCcd_Layer", "BM_PhysicsStepRagdolls_Layer");
AEGIS_BENCH_RATIO("bullets_cost_swept", "BM_PhysicsStepSweptBullets_Layer",
                  "BM_PhysicsStepRagdolls_Layer");

}  // namespace
