// Internal to platform/physics: the Bullet world behind the components. Nothing outside this
// folder includes it (it pulls in Bullet).
//
// Ownership: the World owns every Bullet object and the per-component states; components keep
// a raw pointer to their state while they are live. Component changes mark states dirty; the
// world rebuilds them in Flush, which runs before every step and every query.
#pragma once

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

class CharacterJoint;
class Collider;
class Rigidbody;
class Transform;

namespace phys {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform PoseOf(const Transform* t);  // world position and rotation, no scale
// Data files name engine fields without the leading underscore their members carry.
bool PlainFieldNames(const ClassInfo* cls);

struct BodyState;
struct ColliderState;
struct JointState;

// What the world knows of one Bullet collision object (its user pointer).
struct PhysObject {
  btCollisionObject* object = nullptr;
  BodyState* body = nullptr;         // the body it moves with; null for a static collider
  std::vector<Collider*> colliders;  // compound child i is colliders[i]; one when not compound
  bool trigger = false;              // no contact response
  bool kinematic = false;            // of its body
  bool tracked = false;              // contacts come from the world's own tests, not pairs
  // A component of the objects its colliders report to takes trigger calls. A trigger pair
  // that no side hears changes nothing, so it never reaches the narrowphase.
  bool hearsTriggers = false;
  std::uint32_t layerBits = 0;  // 1 << layer of each collider, when last synced

  Collider* ColliderAt(int childIndex) const {
    if (colliders.size() > 1 && childIndex >= 0 &&
        static_cast<std::size_t>(childIndex) < colliders.size())
      return colliders[static_cast<std::size_t>(childIndex)];
    return colliders.empty() ? nullptr : colliders.front();
  }
};

inline PhysObject* ObjOf(const btCollisionObject* o) {
  return o ? static_cast<PhysObject*>(o->getUserPointer()) : nullptr;
}

// A collider's shape, built from its fields and its object's scale.
struct ShapeBuild {
  bool allowConcave = true;                       // in: false on dynamic bodies
  std::unique_ptr<btCollisionShape> shape;        // out
  std::unique_ptr<btStridingMeshInterface> mesh;  // out: triangles of a concave shape
  btVector3 center{0, 0, 0};                      // out: shape origin in the object frame
  float volume = 0.f;                             // out: m³, weights the centre of mass
  float minExtent = 0.f;                          // out: smallest half size (m)
  bool concave = false;                           // out: built as triangles
  bool wantsConcave = false;                      // out: the fields ask for triangles
};

struct ColliderState {
  Collider* owner = nullptr;
  // Its owner's transform and game object, kept here: the per-step checks read them for every
  // collider and need not visit the component for it.
  Transform* transform = nullptr;
  GameObject* gameObject = nullptr;
  std::size_t index = 0;  // in World::colliders
  ShapeBuild built;
  Vector3 builtScale;
  BodyState* body = nullptr;  // attached body; null: static
  // Its body's object when that is another one (its contact calls go there too), as of the
  // body's latest build.
  const GameObject* bodyObject = nullptr;
  int childIndex = -1;  // place in its body's shape; -1 when it has an object of its own
  btTransform inBody = btTransform::getIdentity();     // shape frame in the body frame
  btTransform relToBody = btTransform::getIdentity();  // object frame in the body's object frame
  std::unique_ptr<btCollisionObject> own;  // static object, or trigger follower of a body
  PhysObject ownObj;
  std::uint32_t seenVersion = 0;
  std::uint32_t seenComponents = 0;  // ReportVersion when its pairs' listeners were last looked at
  int layer = 0;
  bool shapeDirty = true;
  bool attachDirty = true;
  bool queued = false;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  Transform* transform = nullptr;  // its owner's, kept here for the per-step passes
  std::unique_ptr<btRigidBody> rb;
  PhysObject obj;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> attached;            // live colliders moving with this body
  std::vector<JointState*> joints;                 // joints with a constraint on this body
  btTransform frame = btTransform::getIdentity();  // body frame in the object frame
  int depth = 0;         // hierarchy depth; parents write back before children
  std::size_t slot = 0;  // in World::byDepth[depth]
  std::uint32_t seenVersion = 0;
  bool inWorld = false;
  bool queued = false;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool moved = false;   // a kinematic move ran this step, or a light body moved: write it back
  bool turned = false;  // a light body's rotation moved away from its transform's this step
  // A dynamic body with only trigger colliders is never pushed, so the world moves it itself
  // and finds what it touches with its own tests ("tracked"): it stays out of Bullet's
  // broadphase and solver, and meets others at its new pose.
  bool light = false;
  bool needsSolver = false;  // a joint holds it: never light
  bool sweep = false;        // light and Continuous: also swept along each step's motion
  // World::Dormant, kept up to date by the rebuilds and joint links it depends on: the
  // per-step passes ask it of every animated bone.
  bool dormant = false;
  float minExtent = 0.f;
  Vector3 movePosition;
  Quaternion moveRotation;
  btVector3 preVelocity{0, 0, 0};  // velocity before the step, for collision reports

  btTransform ObjectPose() const { return rb->getWorldTransform() * frame.inverse(); }
};

struct JointState {
  CharacterJoint* owner = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  BodyState* a = nullptr;  // own body
  BodyState* b = nullptr;  // connected body; null: the world
  btTransform frameA;      // joint frame in the own object's frame
  btTransform frameB;      // the same frame in the connected object's frame (world if none)
  bool framesValid = false;
  bool queued = false;
  // Both ends kinematic (an animated rig): known to both bodies but left out of Bullet's solver,
  // which would sort it every step for nothing. A rebuild of either end looks at it again.
  bool parked = false;
};

// A touching pair of colliders, keyed by their instance ids (lower first).
struct Pair {
  std::uint64_t key = 0;
  float distance = 0.f;  // smallest contact distance found
  Ref<Collider> a, b;
  const btPersistentManifold* manifold = nullptr;  // null for pairs found by a sweep
  bool trigger = false;
};

class World {
 public:
  static World& Get();       // made on first use
  static World* Peek();      // null before that
  static void DestroyAll();  // engine reset

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  btDiscreteDynamicsWorld& dynamics() { return *_world; }

  // ---- registration, from the components' live changes ----
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddJoint(CharacterJoint* j);
  void RemoveJoint(CharacterJoint* j);

  void MarkBodyDirty(BodyState* b);
  void MarkColliderDirty(ColliderState* c, bool shape, bool attach);
  void MarkJointDirty(JointState* j, bool resetFrames);

  // Body settings that need no rebuild.
  void ApplyDamping(BodyState* b);
  void ApplyFactors(BodyState* b);
  void ApplyGravity(BodyState* b);
  void ApplyCcd(BodyState* b);
  void Teleport(BodyState* b, const btTransform& objectPose);
  // A kinematic body without colliders touches nothing and, unless a joint ties it to a
  // dynamic body, moves nothing: it sleeps through its moves (an animated ragdoll bone while
  // its colliders are off), so Bullet neither derives its velocity nor refreshes its box.
  static bool Dormant(const BodyState* b);
  // Its inputs changed (its build, or a joint linked or unlinked): b and those joined to it.
  static void RefreshDormant(BodyState* b);
  // Dormant bodies are not moved along with their transforms every step; this moves one now if
  // its transform changed since (before anything reads its pose).
  void CatchUp(BodyState* b);
  // A dynamic body frozen on every axis cannot move: it asks to sleep at once rather than after
  // kSleepAfter seconds at rest (its island sleeps as soon as the rest of it may).
  static void SettleIfFrozen(BodyState* b);
  void UpdateFollowers(BodyState* b);
  // After the body's pose was written to its transform: not a teleport.
  void WroteTransform(BodyState* b);

  // Rebuilds what is dirty. Cheap when nothing is.
  void Flush() {
    if (_dirty) FlushNow();
  }
  // Brings bodies and colliders in line with transforms and layers (teleports), then Flush.
  void SyncTransforms();
  void Step(float dt);

  bool dispatching() const { return _dispatching; }
  bool stepping() const { return _stepping; }
  // Tracked bodies are in no broadphase: queries test them one by one.
  const std::vector<BodyState*>& tracked() const { return _tracked; }
  // Query ray length for "unlimited": far enough to leave everything in the world.
  float LongestUsefulDistance(const btVector3& from) const;

  // Pair rule shared by the broadphase and sweeps: layers collide, at least one side has a
  // body, two solids need at least one dynamic body, never a body with itself.
  static bool PairAllowed(const PhysObject& a, const PhysObject& b);

  // ---- settings, kept across world rebuilds ----
  static Vector3& Gravity();
  static int& SolverIterations();
  static std::uint32_t* LayerMatrix();  // row l: bits of the layers l collides with

  // Gravity() changed: every body that uses gravity takes it (sleeping ones too).
  void GravityChanged();
  // Components came or went on the objects this collider reports to: when one of them now
  // takes trigger calls, the pairs its collider was spared are made.
  void ListenersChanged(ColliderState* c);
  // Re-adds every collision object on one of these layers, so pairs follow a matrix change.
  void RefreshLayers(std::uint32_t layerBits);

 private:
  void FlushNow();
  void RebuildColliderShape(ColliderState* c);
  void RebuildStatic(ColliderState* c);
  void RebuildBody(BodyState* b);
  void RebuildJoint(JointState* j);
  void CaptureFrames(JointState* j);  // the rest pose, from the transforms as they are now
  static void Link(JointState* j, BodyState* a, BodyState* b);  // both bodies know the joint
  void Detach(ColliderState* c);
  void RemoveOwnObject(ColliderState* c);
  void RemoveConstraint(JointState* j);
  void PlaceInDepth(BodyState* b, int depth);
  void TakeOutOfDepth(BodyState* b);
  BodyState* FindBody(const Collider* c) const;

  void MoveLight(BodyState* b, float dt);
  btTransform Sweep(BodyState* b, const btTransform& from, const btTransform& to);
  void TouchingAtRest(BodyState* b);
  void TrackedTouching();  // tracked bodies against each other, after all have moved
  void AddTracked(Collider* self, Collider* other);
  void WriteBack();
  void CollectContacts();
  void DispatchContacts();

  std::unique_ptr<btDefaultCollisionConfiguration> _config;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btDbvtBroadphase> _broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  std::unique_ptr<btOverlapFilterCallback> _filter;
  std::unique_ptr<btSphereShape> _placeholder;  // shape of a body without colliders

  std::vector<std::vector<BodyState*>> _byDepth;
  std::size_t _bodyCount = 0;
  std::vector<ColliderState*> _colliders;
  std::vector<BodyState*> _tracked;
  // Box around every tracked body, for LongestUsefulDistance: rays are cast many times a step
  // (each bullet hit casts one), so it is gathered once after tracked bodies move.
  mutable bool _trackedBoundsValid = false;
  mutable btVector3 _trackedLo, _trackedHi;
  std::uint32_t _trackedLayers = 0;  // layers of the tracked bodies, this step
  std::vector<JointState*> _joints;
  std::vector<BodyState*> _dirtyBodies;
  std::vector<ColliderState*> _dirtyColliders;
  std::vector<JointState*> _dirtyJoints;
  bool _dirty = false;
  bool _stepping = false;
  bool _dispatching = false;
  float _dampingDt = 0.02f;

  std::vector<Pair> _pairs;  // touching after the last step, sorted by key
  std::vector<Pair> _found;  // this step's scan
  std::vector<Pair> _swept;  // pairs found by sweeps this step
  std::vector<Pair> _next;
  struct ContactEvent {
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    Ref<Collider> a, b;
    Collision forA, forB;  // collision enters only
  };
  std::vector<ContactEvent> _events;
  std::vector<Ref<class Component>> _targets;
};

// ---- small shared helpers ----

// Contact distance (m) at which a pair starts touching; once touching it stays so while Bullet
// keeps a contact point for it (up to its breaking threshold), which damps flicker.
constexpr float kEnterDistance = 0.005f;

inline btTransform Translation(const btVector3& v) {
  return btTransform(btQuaternion::getIdentity(), v);
}

inline bool NearPose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
  return std::abs(a.getRotation().dot(b.getRotation())) > 1.f - 1e-6f;
}

inline bool NearScale(const Vector3& a, const Vector3& b) {
  return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
}

inline int DepthOf(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

inline std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

inline bool LayersCollide(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t* m = World::LayerMatrix();
  for (std::uint32_t bits = a; bits; bits &= bits - 1)
    if (m[std::countr_zero(bits)] & b) return true;
  return false;
}

// Orders the two so that the lower instance id comes first.
inline std::uint64_t PairKey(Collider*& a, Collider*& b) {
  if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a->GetInstanceID())) << 32) |
         static_cast<std::uint32_t>(b->GetInstanceID());
}

// Grows whenever a component comes or goes on an object a collider's contact calls go to: its
// own, and its body's when that is another.
std::uint32_t ReportVersion(const ColliderState* c);

// In the world: live, and not removed since.
inline bool Live(const Collider* c) { return c && c->_state; }

}  // namespace phys
}  // namespace aegis
