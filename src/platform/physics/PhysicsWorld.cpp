/*
 * Keeps a Bullet dynamics world in step with the scene's bodies, colliders and character joints.
 * Registration creates a state record and puts it in a dirty queue; FlushNow later empties the
 * queues in the order colliders, bodies, joints, because a body is assembled from finished
 * collider shapes and a joint needs the finished frames of its bodies. Colliders under a body
 * become parts of its shape or trigger objects that ride along, and the rest become static
 * objects. Pair filtering reads the PhysObject behind each Bullet object, so that record must be
 * filled in before the object enters the world. The Apply functions push single settings to a body
 * without a rebuild.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace aegis::phys {

namespace {

// The one world: Get makes it on demand, Peek may return null, and DestroyAll deletes it so that
// the next Get starts afresh.
World* g_world = nullptr;

// Sleep once below these speeds for kSleepAfter seconds (m/s, rad/s). The angular one is for a
// body a metre across; a smaller one may turn faster before any of it moves kSleepLinear (see
// SleepAngular).
constexpr float kSleepLinear = 0.1f;
// Acts as the floor in SleepAngular, so a large body is not held to a stricter turning limit than
// this.
constexpr float kSleepAngular = 0.1f;
constexpr float kSleepAfter = 1.f;
constexpr int kSolverIterations = 10;  // Bullet's own default

// The turning speed at which the far edge of the body's shape moves at kSleepLinear: a small
// limb's residual wobble is not motion anyone sees.
float SleepAngular(const btCollisionShape* shape) {
  // The bounding sphere may sit off the body's origin, so the distance to its centre is added to
  // get the farthest reach. With a reach of 0.2 the limit is 0.1 / 0.2 = 0.5 rad/s; with a reach
  // of 2 the quotient 0.05 is raised to kSleepAngular, 0.1. A reach of zero skips the division.
  btVector3 centre;
  btScalar radius = 0.f;
  shape->getBoundingSphere(centre, radius);
  radius += centre.length();
  return radius > 0.f ? std::max(kSleepAngular, kSleepLinear / radius) : kSleepAngular;
}

// Material combination: of two modes the one later in Average, Minimum, Multiply, Maximum wins.
int Rank(PhysicMaterialCombine m) {
  switch (m) {
    case PhysicMaterialCombine::Average:
      return 0;
    case PhysicMaterialCombine::Minimum:
      return 1;
    case PhysicMaterialCombine::Multiply:
      return 2;
    case PhysicMaterialCombine::Maximum:
      return 3;
  }
  return 0;
}
float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
  // Both sides may ask for different modes and the higher rank decides, so the result does not
  // depend on the order of the pair. Values 0.6 (Average) and 0.2 (Minimum) give 0.2, because
  // Minimum outranks Average.
  switch (Rank(ma) >= Rank(mb) ? ma : mb) {
    case PhysicMaterialCombine::Average:
      return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
  }
  return 0.5f * (a + b);
}

// Without materials Bullet's own rule (product of the two values) gives the default
// average: each side carries the square root of the default friction. Objects with a material
// ask for the callback below, which combines as the materials say.
const float kDefaultFrictionRoot = std::sqrt(0.6f);

// Sets the plain values Bullet multiplies: sqrt(0.6) on both sides gives a friction of 0.6, and
// zero restitution gives no bounce. One collider with a material is enough to ask for the callback
// for the whole object.
void SetSurface(btCollisionObject* o, const std::vector<Collider*>& colliders) {
  o->setFriction(kDefaultFrictionRoot);
  o->setRestitution(0.f);
  bool custom = false;
  for (const Collider* c : colliders) custom |= c->material() != nullptr;
  // Works on the flags already present and changes just the callback bit, so a caller has to set
  // its own collision flags first; setting them afterwards would wipe the callback request.
  int flags = o->getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (custom) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  o->setCollisionFlags(flags);
}

// Bullet calls this for a new contact point when at least one of the two objects carries the
// custom material flag. The child indices lead to the colliders that touch, so parts of one
// compound can have different surfaces.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
  const PhysObject* a = ObjOf(w0->getCollisionObject());
  const PhysObject* b = ObjOf(w1->getCollisionObject());
  const Collider* ca = a ? a->ColliderAt(index0) : nullptr;
  const Collider* cb = b ? b->ColliderAt(index1) : nullptr;
  const PhysicMaterial* ma = ca ? ca->material() : nullptr;
  const PhysicMaterial* mb = cb ? cb->material() : nullptr;
  static const PhysicMaterial kDefault;
  // The other side may have no material, or no collider may be found for the index; a
  // default-constructed material stands in so that Combine has two values and two modes.
  if (!ma) ma = &kDefault;
  if (!mb) mb = &kDefault;
  cp.m_combinedFriction =
      Combine(ma->dynamicFriction, mb->dynamicFriction, ma->frictionCombine, mb->frictionCombine);
  cp.m_combinedRestitution =
      Combine(ma->bounciness, mb->bounciness, ma->bounceCombine, mb->bounceCombine);
  return true;
}

// Bullet asks this before it creates an overlapping pair, so a refused pair costs no narrow-phase
// work. The answer is taken when the pair is made: a later change of layers, triggers or listeners
// needs a rebuild or ListenersChanged to take effect.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const PhysObject* a = ObjOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysObject* b = ObjOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Tracked bodies are found by tests of their own, so a broadphase pair would be a second route
    // to the same overlap.
    if (!a || !b || a->tracked || b->tracked) return false;
    // A trigger overlap that neither side listens to has nobody to report to. ListenersChanged
    // adds such pairs later if a listener appears.
    if ((a->trigger || b->trigger) && !a->hearsTriggers && !b->hearsTriggers) return false;
    return World::PairAllowed(*a, *b);
  }
};

// Reads the hook bits of the component classes, so it tells whether a type takes trigger calls;
// components without class data are passed over.
bool HearsTriggers(const GameObject* go) {
  for (const auto& c : go->components())
    if (c->_class && (c->_class->hooks & kHookTrigger)) return true;
  return false;
}

// Whether a trigger call for this collider reaches a component that takes it.
bool HearsTriggers(const ColliderState* c) {
  return HearsTriggers(c->gameObject) || (c->bodyObject && HearsTriggers(c->bodyObject));
}

// Adds the pairs the filter refused to an object that now hears them. Existing pairs stay.
struct MissedPairs final : btBroadphaseAabbCallback {
  MissedPairs(btBroadphaseProxy* p, btOverlappingPairCache* c) : self(p), cache(c) {}
  bool process(const btBroadphaseProxy* other) override {
    // The box test also finds the object itself, which must not be paired with itself. The cache
    // runs PairFilter again on each candidate and returns the existing entry for a known pair, so
    // nothing is duplicated.
    if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
    return true;
  }
  btBroadphaseProxy* self;
  btOverlappingPairCache* cache;
};

// Bullet predicts the motion of every dynamic body each step, asleep or not; a sleeping body
// has no motion to predict (frozen dead bodies pile up over a level).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      // A skipped body keeps its old interpolation transform, so code that moves a sleeping body
      // must write that transform as well, as Teleport and RebuildBody do.
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(dt);
      body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
  }
};

// These settings live in statics outside the world and would otherwise survive a reset. Writing
// them directly is enough here because the world has just been destroyed and the next constructor
// reads gravity and iterations again.
void ResetSettings() {
  World::Gravity() = {0.f, -9.81f, 0.f};
  World::SolverIterations() = kSolverIterations;
  std::fill_n(World::LayerMatrix(), 32, 0xFFFFFFFFu);
  Physics::autoSimulation = true;
  Physics::queriesHitTriggers = true;
}

// The frame loop steps the world after FixedUpdate; engine resets drop it.
const bool kRegistered = [] {
  // Checks g_world rather than calling Get, so a scene without physics does not create a world
  // just to step it.
  PlayerLoop::AddHook(LoopPhase::PhysicsStep, [](float dt) {
    if (Physics::autoSimulation && g_world) g_world->Step(dt);
  });
  Engine::AddResetHook([] {
    World::DestroyAll();
    ResetSettings();
  });
  return true;
}();

}  // namespace

// Holds rotation and position but no scale, since a Bullet transform is rigid. Scale has to go
// into the shapes (RebuildColliderShape) and the joint anchors (CaptureFrames).
btTransform PoseOf(const Transform* t) {
  return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// Writing through this reference does not reach an existing world by itself; GravityChanged must
// follow. The value can be set before a world exists, and the constructor then picks it up.
Vector3& World::Gravity() {
  static Vector3 g{0.f, -9.81f, 0.f};
  return g;
}

int& World::SolverIterations() {
  static int n = kSolverIterations;
  return n;
}

// One 32-bit mask for each of 32 layers, with all bits set at the start, which matches what
// ResetSettings restores. Objects already paired keep their pairs until RefreshLayers queues them.
std::uint32_t* World::LayerMatrix() {
  static std::uint32_t m[32] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  return m;
}

World& World::Get() {
  if (!g_world) g_world = new World();
  return *g_world;
}

World* World::Peek() { return g_world; }

void World::DestroyAll() {
  delete g_world;
  g_world = nullptr;
}

// The Bullet parts are built in order of dependence: dispatcher from configuration, then the world
// from dispatcher, broadphase, solver and configuration. The world keeps plain pointers to them,
// so they must outlive it.
World::World() {
  (void)kRegistered;
  // Bullet's default pools (4,096 manifolds and pair algorithms) are written in full when the
  // world is made; a scene here needs a few hundred, and more come from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                           _config.get());
  _filter = std::make_unique<PairFilter>();
  // Must be in place before the first object is added, because the filter is asked as pairs are
  // made and not again for pairs that exist.
  _world->getPairCache()->setOverlapFilterCallback(_filter.get());
  // Sleeping and static objects keep their boxes; moves refresh them one by one.
  _world->setForceUpdateAllAabbs(false);
  _world->setGravity(ToBt(Gravity()));
  _world->getSolverInfo().m_numIterations = SolverIterations();
  gDeactivationTime = kSleepAfter;
  // A Bullet body needs a shape from the moment it is constructed. This sphere serves until the
  // first rebuild, and afterwards for bodies without usable colliders.
  _placeholder = std::make_unique<btSphereShape>(0.5f);
  gContactAddedCallback = &ContactAdded;
  // ApplyDamping converts drag for this step length. The fallback of 0.02 s keeps its division by
  // the step valid when the fixed step is zero or negative.
  _dampingDt = Time::fixedDeltaTime > 0.f ? Time::fixedDeltaTime : 0.02f;
}

World::~World() {
  // Components still holding states (templates never are; live ones were removed by the scene
  // reset) are cut loose so they do not reach back into a dead world.
  for (JointState* j : _joints) {
    // Joints go first because a Bullet constraint refers to its bodies and RemoveConstraint edits
    // their joint lists, so the bodies must still be alive.
    RemoveConstraint(j);
    j->owner->_state = nullptr;
    delete j;
  }
  for (auto& bucket : _byDepth)
    for (BodyState* b : bucket) {
      // Light bodies are not added to the Bullet world and so have no broadphase handle; the
      // handle tells whether there is anything to remove.
      if (b->rb->getBroadphaseHandle()) _world->removeRigidBody(b->rb.get());
      b->owner->_state = nullptr;
      delete b;
    }
  // Colliders come after the bodies because they own the shapes that bodies and their compounds
  // point to.
  for (ColliderState* c : _colliders) {
    RemoveOwnObject(c);
    c->owner->_state = nullptr;
    delete c;
  }
  gContactAddedCallback = nullptr;
  _world.reset();
}

// Decides whether two objects may interact at all. Two static objects are refused, and so are two
// parts of one body, such as a riding trigger and the solid shape it rides on. Layers are checked
// last, against the combined bits of all colliders in the objects.
bool World::PairAllowed(const PhysObject& a, const PhysObject& b) {
  if (a.colliders.empty() || b.colliders.empty()) return false;
  if (!a.body && !b.body) return false;
  if (a.body == b.body) return false;
  // A solid contact needs a side the solver can move, so kinematic against static or kinematic is
  // refused. Trigger pairs skip this test: a kinematic body still sets off a static trigger.
  if (!a.trigger && !b.trigger) {
    const bool aDynamic = a.body && !a.kinematic;
    const bool bDynamic = b.body && !b.kinematic;
    if (!aDynamic && !bDynamic) return false;
  }
  return LayersCollide(a.layerBits, b.layerBits);
}

// ---- registration --------------------------------------------------------------------------

void World::PlaceInDepth(BodyState* b, int depth) {
  if (static_cast<std::size_t>(depth) >= _byDepth.size())
    _byDepth.resize(static_cast<std::size_t>(depth) + 1);
  auto& bucket = _byDepth[static_cast<std::size_t>(depth)];
  b->depth = depth;
  // The slot remembers the body's place in its bucket, so TakeOutOfDepth finds it without a
  // search.
  b->slot = bucket.size();
  bucket.push_back(b);
}

void World::TakeOutOfDepth(BodyState* b) {
  auto& bucket = _byDepth[static_cast<std::size_t>(b->depth)];
  // Moves the last body into the gap and corrects its slot: taking A out of A, B, C leaves C, B
  // with C at slot 0. This also works when the body is the last one, but bucket order is not kept.
  bucket[b->slot] = bucket.back();
  bucket[b->slot]->slot = b->slot;
  bucket.pop_back();
}

// Creates the Bullet body with the placeholder shape and queues it; it enters the world at the
// next flush, when its colliders are known. Until then inWorld is false, and RebuildJoint leaves
// joints to it waiting.
void World::AddBody(Rigidbody* r) {
  auto* b = new BodyState();
  b->owner = r;
  b->transform = r->transform;
  r->_state = b;
  btRigidBody::btRigidBodyConstructionInfo info(r->mass(), nullptr, _placeholder.get(),
                                                btVector3(0, 0, 0));
  b->rb = std::make_unique<btRigidBody>(info);
  b->rb->setUserPointer(&b->obj);
  b->rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  b->obj.object = b->rb.get();
  b->obj.body = b;
  b->rb->setWorldTransform(PoseOf(r->transform));
  // Velocities set while no Bullet body existed were held by the component. They are handed over
  // once and cleared so that a later registration does not apply them again.
  b->rb->setLinearVelocity(ToBt(r->_heldVelocity));
  b->rb->setAngularVelocity(ToBt(r->_heldAngularVelocity));
  r->_heldVelocity = r->_heldAngularVelocity = Vector3::zero;
  PlaceInDepth(b, DepthOf(r->transform));
  ++_bodyCount;
  MarkBodyDirty(b);
  // Colliders below may belong to this body from now on; waiting joints may now resolve.
  std::vector<Collider*> below;
  r->gameObject->GetComponentsInChildren(below);
  for (Collider* c : below)
    if (c->_state) MarkColliderDirty(c->_state, false, true);
  for (JointState* j : _joints)
    if (!j->constraint && !j->parked) MarkJointDirty(j, false);
}

// Unhooks everything that points to the state before deleting it. Colliders and joints survive and
// are queued again, so colliders may join a body further up or become static.
void World::RemoveBody(Rigidbody* r) {
  BodyState* b = r->_state;
  if (!b) return;
  // RemoveConstraint takes the joint out of this list, which is what ends the loop; iterating over
  // the list directly would break as it shrinks.
  while (!b->joints.empty()) {
    JointState* j = b->joints.back();
    RemoveConstraint(j);
    MarkJointDirty(j, false);
  }
  // Done by hand instead of through Detach, which would erase from the list being walked and queue
  // the body that is about to be deleted.
  for (ColliderState* c : b->attached) {
    RemoveOwnObject(c);
    c->body = nullptr;
    c->bodyObject = nullptr;
    c->childIndex = -1;
    if (!c->owner->gameObject->IsDestroyRequested()) MarkColliderDirty(c, false, true);
  }
  b->attached.clear();
  if (b->rb->getBroadphaseHandle()) _world->removeRigidBody(b->rb.get());
  // The queue and the tracked list hold plain pointers, and a later flush would follow them into
  // freed memory.
  std::erase(_dirtyBodies, b);
  std::erase(_tracked, b);
  TakeOutOfDepth(b);
  --_bodyCount;
  r->_state = nullptr;
  delete b;
}

void World::AddCollider(Collider* c) {
  auto* s = new ColliderState();
  s->owner = c;
  s->transform = c->transform;
  s->gameObject = c->gameObject;
  c->_state = s;
  // The index equals the collider's position in _colliders; RemoveCollider relies on it for
  // removal without a search.
  s->index = _colliders.size();
  s->layer = c->gameObject->layer;
  _colliders.push_back(s);
  MarkColliderDirty(s, true, true);
}

void World::RemoveCollider(Collider* c) {
  ColliderState* s = c->_state;
  if (!s) return;
  // Must come before the state is freed: the body's shape or compound may point to this collider's
  // shape, so Detach takes the body out of the world and queues it for rebuilding without it.
  Detach(s);
  RemoveOwnObject(s);
  std::erase(_dirtyColliders, s);
  // Same swap with the last entry as in TakeOutOfDepth, so the moved collider gets the freed
  // index.
  _colliders[s->index] = _colliders.back();
  _colliders[s->index]->index = s->index;
  _colliders.pop_back();
  c->_state = nullptr;
  delete s;
}

void World::AddJoint(CharacterJoint* j) {
  auto* s = new JointState();
  s->owner = j;
  j->_state = s;
  _joints.push_back(s);
  MarkJointDirty(s, true);
}

void World::RemoveJoint(CharacterJoint* j) {
  JointState* s = j->_state;
  if (!s) return;
  RemoveConstraint(s);
  std::erase(_dirtyJoints, s);
  std::erase(_joints, s);
  j->_state = nullptr;
  delete s;
}

// The queued flag keeps a body from being listed twice, however many settings change between two
// flushes.
void World::MarkBodyDirty(BodyState* b) {
  _dirty = true;
  if (b->queued) return;
  b->queued = true;
  _dirtyBodies.push_back(b);
}

// Requests add up: a call for the shape followed by one for the attachment leaves both flags set
// on a single queue entry. With both arguments false the object is simply rebuilt with its present
// shape and body, as RefreshLayers needs.
void World::MarkColliderDirty(ColliderState* c, bool shape, bool attach) {
  _dirty = true;
  c->shapeDirty |= shape;
  c->attachDirty |= attach;
  if (c->queued) return;
  c->queued = true;
  _dirtyColliders.push_back(c);
}

void World::MarkJointDirty(JointState* j, bool resetFrames) {
  _dirty = true;
  // The rest pose is taken now, not at the next flush: a rig that is animated before the world
  // first steps keeps the pose it was built in as its rest pose.
  if (resetFrames) CaptureFrames(j);
  if (j->queued) return;
  j->queued = true;
  _dirtyJoints.push_back(j);
}

// ---- rebuilding ------------------------------------------------------------------------------

BodyState* World::FindBody(const Collider* c) const {
  // Starts at the collider's own object and climbs, so the nearest registered body wins. A
  // Rigidbody without a state is passed over and the search goes on to the parents.
  for (const Transform* t = c->transform; t; t = t->parent())
    if (Rigidbody* r = t->gameObject->GetComponent<Rigidbody>())
      if (r->_state) return r->_state;
  return nullptr;
}

// Takes the object out of the Bullet world but keeps it allocated, so a rebuild can use it again.
// Repeated calls are harmless because the broadphase handle is gone after the first.
void World::RemoveOwnObject(ColliderState* c) {
  if (!c->own) return;
  if (c->own->getBroadphaseHandle()) _world->removeCollisionObject(c->own.get());
}

// Cuts a collider from its body and destroys its own object. It does not queue the collider, so
// the caller decides whether it gets a new body or goes away.
void World::Detach(ColliderState* c) {
  BodyState* b = c->body;
  if (!b) return;
  RemoveOwnObject(c);
  c->own.reset();
  std::erase(b->attached, c);
  c->body = nullptr;
  c->bodyObject = nullptr;
  c->childIndex = -1;
  // Its shape may be in the body's compound: out of the world until rebuilt.
  if (b->inWorld) {
    if (b->rb->getBroadphaseHandle()) _world->removeRigidBody(b->rb.get());
    b->inWorld = false;
  }
  MarkBodyDirty(b);
}

void World::RebuildColliderShape(ColliderState* c) {
  c->built = ShapeBuild{};
  // Bullet handles concave meshes just on objects it does not move itself, so they are allowed
  // without a body or on a kinematic one. RebuildBody builds the shape again when that changes.
  c->built.allowConcave = !c->body || c->body->owner->isKinematic();
  c->builtScale = c->owner->transform->lossyScale();
  // A failed build leaves no shape, which later code takes as a collider that exists but touches
  // nothing: RebuildStatic stops early and RebuildBody leaves it out of the parts.
  if (!c->owner->_BuildShape(c->built, c->builtScale)) c->built.shape.reset();
  if (c->built.shape) c->built.shape->setUserPointer(c);
}

void World::RebuildStatic(ColliderState* c) {
  // The object leaves the world before its shape and flags change, and adding it again makes
  // Bullet ask the pair filter afresh.
  RemoveOwnObject(c);
  if (!c->built.shape) return;
  if (!c->own) c->own = std::make_unique<btCollisionObject>();
  btCollisionObject* o = c->own.get();
  o->setCollisionShape(c->built.shape.get());
  o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                       (c->owner->isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  SetSurface(o, {c->owner});
  // The shape is centred on its own origin, so the collider's centre offset goes into the
  // transform. Readers of this pose must remember that it is not the object's own pose.
  o->setWorldTransform(PoseOf(c->owner->transform) * Translation(c->built.center));
  c->layer = c->owner->gameObject->layer;
  c->ownObj = PhysObject{};
  c->ownObj.object = o;
  c->ownObj.colliders = {c->owner};
  c->ownObj.trigger = c->owner->isTrigger();
  c->ownObj.layerBits = LayerBit(c->layer);
  c->ownObj.hearsTriggers = HearsTriggers(c);
  c->seenComponents = ReportVersion(c);
  // The record and its pointer must be complete before the object is added, because adding it can
  // call PairFilter at once.
  o->setUserPointer(&c->ownObj);
  _world->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  o->setActivationState(ISLAND_SLEEPING);
  c->childIndex = -1;
  c->seenVersion = c->owner->transform->changeVersion();
}

// Builds the whole Bullet body anew from the attached colliders: sorts them into solids and
// triggers, chooses the body frame, makes the shape, sets mass and flags, then adds the body
// again. The body is out of the world meanwhile, since Bullet files it by its flags when it is
// added.
void World::RebuildBody(BodyState* b) {
  Rigidbody* r = b->owner;
  btRigidBody* rb = b->rb.get();
  if (b->inWorld) {
    if (rb->getBroadphaseHandle()) _world->removeRigidBody(rb);
    b->inWorld = false;
  }
  for (ColliderState* c : b->attached) RemoveOwnObject(c);
  const bool kinematic = r->isKinematic();

  // Triangle meshes only on kinematic bodies: rebuild those built for the other kind.
  for (ColliderState* c : b->attached)
    if (c->built.wantsConcave && c->built.concave != kinematic) RebuildColliderShape(c);

  const btTransform objectPose = PoseOf(r->transform);
  const btTransform toObject = objectPose.inverse();
  std::vector<ColliderState*> solids, triggers;
  for (ColliderState* c : b->attached) {
    c->layer = c->owner->gameObject->layer;
    c->relToBody = c->owner->gameObject == r->gameObject ? btTransform::getIdentity()
                                                         : toObject * PoseOf(c->owner->transform);
    // Empty when the collider sits on the body's own object, so HearsTriggers and ReportVersion do
    // not look at the same object twice.
    c->bodyObject = c->owner->gameObject == r->gameObject ? nullptr : r->gameObject;
    c->childIndex = -1;
    if (!c->built.shape) continue;
    (c->owner->isTrigger() ? triggers : solids).push_back(c);
  }
  // Solid colliders form the body's shape whenever there are any; triggers then get their own
  // objects further down. With triggers alone, they form the shape and the whole body acts as a
  // trigger.
  std::vector<ColliderState*>& parts = solids.empty() ? triggers : solids;
  const bool triggerBody = solids.empty() && !triggers.empty();
  // A moving body made of triggers alone needs no contact solving and is tracked outside the
  // broadphase. Having needsSolver set by RebuildJoint keeps a jointed one regular.
  b->light = triggerBody && !kinematic && !b->needsSolver;
  b->obj.tracked = b->light;

  b->compound.reset();
  b->obj.colliders.clear();
  b->obj.layerBits = 0;
  b->obj.hearsTriggers = false;
  b->obj.trigger = triggerBody;
  b->obj.kinematic = kinematic;
  b->minExtent = 0.f;
  btCollisionShape* shape = _placeholder.get();
  if (parts.size() == 1) {
    ColliderState* c = parts[0];
    // Bullet puts the centre of mass at the body's origin, so the frame is moved to the collider's
    // centre; poses must pass through this frame on the way in and out.
    b->frame = c->relToBody * Translation(c->built.center);
    shape = c->built.shape.get();
  } else if (parts.size() > 1) {
    btVector3 centroid(0, 0, 0);
    float volume = 0.f;
    for (ColliderState* c : parts) {
      const btVector3 p = c->relToBody * c->built.center;
      // The frame is placed at the volume-weighted mean of the parts: volume 1 at x = 0 and volume
      // 3 at x = 4 give 12 / 4 = 3. If the volumes add up to zero, the plain mean of the centres
      // avoids a division by zero.
      centroid += p * c->built.volume;
      volume += c->built.volume;
    }
    if (volume > 0.f) {
      centroid /= volume;
    } else {
      centroid.setZero();
      for (ColliderState* c : parts) centroid += c->relToBody * c->built.center;
      centroid /= static_cast<float>(parts.size());
    }
    b->frame = Translation(centroid);
    b->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    const btTransform fromFrame = b->frame.inverse();
    for (ColliderState* c : parts)
      b->compound->addChildShape(fromFrame * c->relToBody * Translation(c->built.center),
                                 c->built.shape.get());
    shape = b->compound.get();
  } else {
    b->frame.setIdentity();
  }
  for (ColliderState* c : b->attached)
    c->inBody = b->frame.inverse() * c->relToBody * Translation(c->built.center);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ColliderState* c = parts[i];
    // Position in parts, in the compound and in obj.colliders is the same number, which lets
    // ContactAdded turn a child index into a collider. A trigger riding along keeps -1.
    c->childIndex = static_cast<int>(i);
    b->obj.colliders.push_back(c->owner);
    b->obj.layerBits |= LayerBit(c->layer);
    b->obj.hearsTriggers = b->obj.hearsTriggers || HearsTriggers(c);
    // The smallest part decides the threshold for continuous detection in ApplyCcd.
    b->minExtent = i == 0 ? c->built.minExtent : std::min(b->minExtent, c->built.minExtent);
  }
  // Needs the kinematic flag and collider list filled in above, and must run before the Dormant
  // calls below, which read the cached answer.
  RefreshDormant(b);

  rb->setCollisionShape(shape);
  int flags = 0;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (triggerBody) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb->setCollisionFlags(flags);
  SetSurface(rb, b->obj.colliders);
  if (kinematic) {
    rb->setMassProps(0.f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // Bullet treats a mass of zero as static, so a tiny floor keeps a non-kinematic body movable.
    const float mass = std::max(r->mass(), 1e-7f);
    shape->calculateLocalInertia(mass, inertia);
    rb->setMassProps(mass, inertia);
  }
  rb->updateInertiaTensor();
  rb->setSleepingThresholds(kSleepLinear, SleepAngular(shape));
  const btTransform pose = objectPose * b->frame;
  rb->setWorldTransform(pose);
  // Writing both transforms keeps Bullet from reading the rebuild as motion from the old place to
  // the new one.
  rb->setInterpolationWorldTransform(pose);
  ApplyDamping(b);
  ApplyFactors(b);
  ApplyCcd(b);
  // The body may have been light before this build, so it leaves the list first; it is added again
  // below if it still qualifies, and so appears at most once.
  std::erase(_tracked, b);
  if (b->light) {
    // Found by its own tests where it moves, so it needs no broadphase entry (whose update
    // every step costs more than the tests for small fast bodies) and no solver island.
    rb->forceActivationState(DISABLE_DEACTIVATION);
    _tracked.push_back(b);
  } else {
    _world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rb->forceActivationState(Dormant(b) ? ISLAND_SLEEPING : ACTIVE_TAG);
  }
  b->inWorld = true;
  // Runs after addRigidBody, which may write the world's gravity into the body, and after the mass
  // is set, because Bullet stores gravity as a force scaled by mass.
  ApplyGravity(b);
  if (!Dormant(b)) rb->activate(true);
  SettleIfFrozen(b);

  // Triggers of a body with solid colliders ride along as objects of their own.
  if (!triggerBody) {
    for (ColliderState* c : triggers) {
      if (!c->own) c->own = std::make_unique<btCollisionObject>();
      btCollisionObject* o = c->own.get();
      o->setCollisionShape(c->built.shape.get());
      o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
      c->ownObj = PhysObject{};
      c->ownObj.object = o;
      // Sharing the body lets PairAllowed refuse pairs between this trigger and the body it rides
      // on.
      c->ownObj.body = b;
      c->ownObj.colliders = {c->owner};
      c->ownObj.trigger = true;
      c->ownObj.kinematic = kinematic;
      c->ownObj.layerBits = LayerBit(c->layer);
      c->ownObj.hearsTriggers = HearsTriggers(c);
      o->setUserPointer(&c->ownObj);
      o->setWorldTransform(pose * c->inBody);
      _world->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
  }
  for (ColliderState* c : b->attached)
    if (!c->built.shape || c->childIndex >= 0) c->own.reset();

  // Records the versions this build is based on, so the poses and components used here do not
  // count as new changes.
  b->seenVersion = r->transform->changeVersion();
  for (ColliderState* c : b->attached) {
    c->seenVersion = c->owner->transform->changeVersion();
    c->seenComponents = ReportVersion(c);
  }
  // The body frame may have moved with the new shape, and the frames inside a constraint are
  // relative to it, so the joints have to be built again.
  for (JointState* j : b->joints) MarkJointDirty(j, false);
}

void World::RemoveConstraint(JointState* j) {
  // A joint with neither constraint nor parked flag is not linked to bodies, so there is nothing
  // to undo. This makes the call harmless for a joint that is still waiting.
  if (!j->constraint && !j->parked) return;
  if (j->constraint) _world->removeConstraint(j->constraint.get());
  j->parked = false;
  if (j->a) std::erase(j->a->joints, j);
  if (j->b) std::erase(j->b->joints, j);
  // Both bodies are checked after the joint has left their lists, since losing it can make a body
  // dormant.
  for (BodyState* x : {j->a, j->b})
    if (x) RefreshDormant(x);
  j->a = j->b = nullptr;
  j->constraint.reset();
}

void World::CaptureFrames(JointState* j) {
  // Joint frame: x along the twist axis, y along swing axis 1, z = x × y; the rest pose is the
  // objects' relative pose now (the connected body need not be in the world yet).
  const CharacterJoint* joint = j->owner;
  btVector3 x = ToBt(joint->axis());
  // A zero axis cannot be normalised, so the twist falls back to the local x axis.
  if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(joint->swingAxis());
  // Removes the part of the swing axis that lies along the twist, so the two are perpendicular:
  // twist (1, 0, 0) with swing (1, 1, 0) leaves (0, 1, 0). If nothing is left, the axes were
  // parallel or the swing was zero, and Bullet supplies a perpendicular one.
  y -= x * x.dot(y);
  if (y.length2() < 1e-12f) {
    btVector3 unused;
    btPlaneSpace1(x, y, unused);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  // The constructor takes its values row by row, so this order puts x, y and z into the columns,
  // as a joint-to-object rotation needs.
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  const Vector3 s = joint->transform->lossyScale();
  const Vector3 anchor = joint->anchor();
  // The anchor is scaled here because PoseOf carries no scale: 0.5 along an axis scaled by 2 lies
  // 1 unit out.
  j->frameA = btTransform(basis, btVector3(anchor.x * s.x, anchor.y * s.y, anchor.z * s.z));
  const btTransform worldFrame = PoseOf(joint->transform) * j->frameA;
  const Rigidbody* other = joint->connectedBody();
  // Without a connected body, the second frame stays in world space and pins the joint to the
  // place it has now.
  j->frameB = other ? PoseOf(other->transform).inverse() * worldFrame : worldFrame;
  j->framesValid = true;
}

void World::RebuildJoint(JointState* j) {
  // The old constraint goes first, so an early return below leaves the joint unlinked and waiting.
  // AddBody queues such joints again when a new body might complete them.
  RemoveConstraint(j);
  CharacterJoint* joint = j->owner;
  Rigidbody* own = joint->GetComponent<Rigidbody>();
  if (!own || !own->_state || !own->_state->inWorld) return;
  Rigidbody* other = joint->connectedBody();
  // No connected body means a joint to the world, but an expired reference means the other body is
  // gone; that joint must wait rather than be pinned in space.
  const bool toWorld = !other && !joint->_connectedBody.IsExpired();
  if (!toWorld && (!other || !other->_state || !other->_state->inWorld || other == own)) return;
  BodyState* a = own->_state;
  BodyState* b = toWorld ? nullptr : other->_state;
  if (a->light || (b && b->light)) {
    // Joints need Bullet's solver: make the bodies regular ones first.
    for (BodyState* x : {a, b})
      if (x && x->light) {
        // The body is rebuilt as a regular one and the joint is queued again; the loop in FlushNow
        // picks both up in its next round, body before joint.
        x->needsSolver = true;
        MarkBodyDirty(x);
      }
    MarkJointDirty(j, false);
    return;
  }

  if (!j->framesValid) CaptureFrames(j);
  // Neither side can be moved by the solver, so no constraint is made. The joint is still linked,
  // so that a change of either body, which rebuilds it, queues the joint again.
  if (a->obj.kinematic && (!b || b->obj.kinematic)) {
    j->parked = true;
    Link(j, a, b);
    return;
  }

  // Bullet's angles are those of its first body in the frame of its second: this body goes
  // first. Euler order with the twist applied first, about the limb's own axis; the smaller
  // swing goes in the middle, the one axis that must stay below 90 degrees.
  const auto rad = [](float deg, float most) {
    return std::clamp(deg, 0.f, most) * Mathf::Deg2Rad;
  };
  float low = std::clamp(joint->lowTwistLimit().limit, -180.f, 180.f);
  float high = std::clamp(joint->highTwistLimit().limit, -180.f, 180.f);
  // Bullet takes a lower limit above the upper one as a free axis, so limits given the wrong way
  // round are put in order: 30 and -20 become -20 to 30.
  if (low > high) std::swap(low, high);
  const float swing1 = joint->swing1Limit().limit, swing2 = joint->swing2Limit().limit;
  // With swings of 40 and 100 degrees, swing 1 goes in the middle and both keep their values. With
  // 120 and 95, swing 2 goes in the middle and is cut to 88, short of the 90 degrees where the
  // Euler angles become ambiguous.
  const bool swing1Middle = swing1 <= swing2;
  const float s1 = rad(swing1, swing1Middle ? 88.f : 180.f);
  const float s2 = rad(swing2, swing1Middle ? 180.f : 88.f);
  // The stored frames are relative to the objects, while Bullet measures from the body frames,
  // which RebuildBody may have shifted to a shape's centre.
  const btTransform inOwn = a->frame.inverse() * j->frameA;
  const btTransform inOther = b ? b->frame.inverse() * j->frameB : j->frameB;
  btRigidBody& second = b ? *b->rb : btTypedConstraint::getFixedBody();
  j->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->rb, second, inOwn, inOther,
                                                                   swing1Middle ? RO_ZYX : RO_YZX);
  btGeneric6DofSpring2Constraint* c = j->constraint.get();
  // Equal lower and upper limits lock the three linear axes, so the anchors stay together and the
  // joint can only turn.
  c->setLinearLowerLimit(btVector3(0, 0, 0));
  c->setLinearUpperLimit(btVector3(0, 0, 0));
  c->setAngularLowerLimit(btVector3(low * Mathf::Deg2Rad, -s1, -s2));
  c->setAngularUpperLimit(btVector3(high * Mathf::Deg2Rad, s1, s2));
  // Indices 3 to 5 are the angular axes x, y and z. Bullet has one bounce value per axis, so the
  // larger of the two twist values is used for both ends.
  c->setBounce(3, std::max(joint->lowTwistLimit().bounciness, joint->highTwistLimit().bounciness));
  c->setBounce(4, joint->swing1Limit().bounciness);
  c->setBounce(5, joint->swing2Limit().bounciness);
  // The second argument switches off collisions between the linked bodies, hence the negation.
  _world->addConstraint(c, !joint->enableCollision());
  Link(j, a, b);
}

void World::Link(JointState* j, BodyState* a, BodyState* b) {
  j->a = a;
  j->b = b;
  a->joints.push_back(j);
  if (b) b->joints.push_back(j);
  // Runs after both lists are updated, because a joint to a non-kinematic body ends the dormancy
  // of a kinematic one.
  RefreshDormant(a);
  if (b) RefreshDormant(b);
}

void World::FlushNow() {
  _trackedBoundsValid = false;
  // Rebuilding can queue more work: detaching a collider queues its old body, a body queues its
  // joints, and a joint to a light body queues both again. The loop runs until the three queues
  // are empty.
  while (!_dirtyColliders.empty() || !_dirtyBodies.empty() || !_dirtyJoints.empty()) {
    std::vector<ColliderState*> colliders;
    colliders.swap(_dirtyColliders);
    for (ColliderState* c : colliders) {
      // Cleared before the work starts, so that a request made during the rebuild is queued for
      // the next round instead of being lost.
      c->queued = false;
      if (c->attachDirty) {
        c->attachDirty = false;
        BodyState* nb = FindBody(c->owner);
        if (nb != c->body) {
          if (c->body) {
            Detach(c);
          } else {
            RemoveOwnObject(c);
            c->own.reset();
          }
          c->body = nb;
          if (nb) nb->attached.push_back(c);
        }
      }
      if (c->shapeDirty) {
        c->shapeDirty = false;
        if (c->body && c->body->inWorld) {
          // The body leaves the world before its collider's shape is replaced, because it may
          // still point to the old shape.
          if (c->body->rb->getBroadphaseHandle()) _world->removeRigidBody(c->body->rb.get());
          c->body->inWorld = false;
        }
        RemoveOwnObject(c);
        RebuildColliderShape(c);
      }
      if (c->body)
        MarkBodyDirty(c->body);
      else
        RebuildStatic(c);
    }
    std::vector<BodyState*> bodies;
    bodies.swap(_dirtyBodies);
    for (BodyState* b : bodies) {
      b->queued = false;
      RebuildBody(b);
    }
    std::vector<JointState*> joints;
    joints.swap(_dirtyJoints);
    for (JointState* j : joints) {
      j->queued = false;
      RebuildJoint(j);
    }
  }
  _dirty = false;
}

// ---- per-body settings --------------------------------------------------------------------

void World::ApplyDamping(BodyState* b) {
  // drag d keeps max(0, 1 - d·dt) of the speed per step; Bullet keeps (1 - damping)^dt.
  const float dt = _dampingDt;
  const auto toBullet = [dt](float drag) {
    // With drag 1 and a step of 0.02 s, 0.98 of the speed is kept, so the damping is 1 - 0.98^50,
    // about 0.64, and Bullet's (1 - 0.64)^0.02 gives 0.98 back. From drag 50 upwards nothing is
    // kept and the damping is 1. Negative drag counts as zero.
    const float keep = std::max(0.f, 1.f - std::max(0.f, drag) * dt);
    return keep <= 0.f ? 1.f : 1.f - std::pow(keep, 1.f / dt);
  };
  b->rb->setDamping(toBullet(b->owner->drag()), toBullet(b->owner->angularDrag()));
}

void World::ApplyFactors(BodyState* b) {
  const RigidbodyConstraints c = b->owner->constraints();
  const auto keep = [c](RigidbodyConstraints f) { return HasFlag(c, f) ? 0.f : 1.f; };
  b->rb->setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                   keep(RigidbodyConstraints::FreezePositionY),
                                   keep(RigidbodyConstraints::FreezePositionZ)));
  const btVector3 angular(keep(RigidbodyConstraints::FreezeRotationX),
                          keep(RigidbodyConstraints::FreezeRotationY),
                          keep(RigidbodyConstraints::FreezeRotationZ));
  b->rb->setAngularFactor(angular);
  // The implicit gyroscopic term ignores the angular factor; frozen axes would drift.
  int flags = b->rb->getFlags();
  if (angular == btVector3(1, 1, 1))
    flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  else
    flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  b->rb->setFlags(flags);
  // The factors hold back later changes but not the speed a body already has, so motion along
  // newly frozen axes is removed here.
  b->rb->setLinearVelocity(b->rb->getLinearVelocity() * b->rb->getLinearFactor());
  b->rb->setAngularVelocity(b->rb->getAngularVelocity() * angular);
  SettleIfFrozen(b);
}

void World::SettleIfFrozen(BodyState* b) {
  btRigidBody* rb = b->rb.get();
  // Light bodies must stay in DISABLE_DEACTIVATION, and kinematic ones are not put to rest by the
  // solver, so both are left alone.
  if (!b->inWorld || b->light || b->owner->isKinematic()) return;
  if (!HasFlag(b->owner->constraints(), RigidbodyConstraints::FreezeAll)) return;
  // A body with all axes frozen cannot move, so it need not wait out kSleepAfter: in this state
  // Bullet may put it to sleep as soon as its island allows.
  if (rb->getActivationState() == ACTIVE_TAG) rb->setActivationState(WANTS_DEACTIVATION);
}

void World::ApplyGravity(BodyState* b) {
  btRigidBody* rb = b->rb.get();
  if (b->owner->useGravity() && !b->owner->isKinematic()) {
    // The flag tells Bullet whether its own world-wide gravity updates may touch this body;
    // without it a body that ignores gravity would be given some again.
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(ToBt(Gravity()));
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
}

void World::ApplyCcd(BodyState* b) {
  const bool continuous =
      b->owner->collisionDetectionMode() == CollisionDetectionMode::Continuous &&
      b->minExtent > 0.f;
  // Trigger bodies get no response from Bullet's own sweep, so the world sweeps them itself.
  b->sweep = continuous && b->light && !b->compound && b->rb->getCollisionShape()->isConvex();
  // With a minExtent of 0.1, Bullet starts sweeping once a step moves the body more than 0.1,
  // using a sphere of radius 0.09. The slightly smaller sphere stays within that extent. A
  // threshold of zero turns the sweep off.
  if (continuous && !b->obj.trigger) {
    b->rb->setCcdMotionThreshold(b->minExtent);
    b->rb->setCcdSweptSphereRadius(0.9f * b->minExtent);
  } else {
    b->rb->setCcdMotionThreshold(0.f);
  }
}

void World::UpdateFollowers(BodyState* b) {
  const btTransform& pose = b->rb->getWorldTransform();
  for (ColliderState* c : b->attached) {
    // Skips colliders that are part of the body's shape, which have no object of their own, and
    // objects that are not in the world at present.
    if (!c->own || !c->own->getBroadphaseHandle()) continue;
    c->own->setWorldTransform(pose * c->inBody);
    // Boxes of inactive objects are not refreshed by the step, so a trigger has to be awake
    // whenever its body is, or its box would stay behind.
    c->own->setActivationState(b->rb->getActivationState());
  }
}

// Call after the physics side has written the body's transform: it marks the new versions as seen,
// so the write does not look like a move made by game code.
void World::WroteTransform(BodyState* b) {
  b->seenVersion = b->transform->changeVersion();
  for (ColliderState* c : b->attached)
    c->seenVersion = c->transform == b->transform ? b->seenVersion : c->transform->changeVersion();
}

namespace {
// A body is dormant when it is kinematic, has no colliders and has no joint to a non-kinematic
// body; nothing in the simulation then depends on its pose. A joint to the world does not count
// against it.
bool ComputeDormant(const BodyState* b) {
  // The flags of the latest build: a change of either rebuilds the body before the next step.
  if (!b->obj.kinematic || !b->obj.colliders.empty()) return false;
  for (const JointState* j : b->joints) {
    const BodyState* other = j->a == b ? j->b : j->a;
    if (other && !other->obj.kinematic) return false;
  }
  return true;
}
}  // namespace

bool World::Dormant(const BodyState* b) {
  // The answer is cached, so code that changes the kinematic flag, the collider list or the joints
  // must call RefreshDormant; the assertion catches a missed call.
  assert(b->dormant == ComputeDormant(b));
  return b->dormant;
}

// Neighbours are refreshed too, since this body's kinematic flag enters their answer. One step
// along the joints is enough because ComputeDormant looks no further.
void World::RefreshDormant(BodyState* b) {
  b->dormant = ComputeDormant(b);
  for (const JointState* j : b->joints)
    if (BodyState* other = j->a == b ? j->b : j->a) other->dormant = ComputeDormant(other);
}

// Dormant bodies sleep with an outdated pose; this brings one up to date when its pose is needed.
// An unchanged version or a body that is not dormant makes it do nothing.
void World::CatchUp(BodyState* b) {
  const Transform* t = b->owner->transform;
  if (b->seenVersion == t->changeVersion() || !Dormant(b)) return;
  b->seenVersion = t->changeVersion();
  Teleport(b, PoseOf(t));
}

void World::Teleport(BodyState* b, const btTransform& objectPose) {
  _trackedBoundsValid = false;
  btRigidBody* rb = b->rb.get();
  // The caller gives the object's pose, and the body frame is applied here, so callers need not
  // know where the centre of mass lies.
  const btTransform pose = objectPose * b->frame;
  rb->setWorldTransform(pose);
  rb->setInterpolationWorldTransform(pose);
  // A kinematic body is placed, not thrown, so it loses its velocity; a dynamic body keeps the
  // velocity it had.
  if (b->owner->isKinematic()) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (!b->inWorld || Dormant(b)) return;
  rb->activate(true);
  // Refreshes the box at once, so that queries made before the next step find the body in its new
  // place.
  if (rb->getBroadphaseHandle()) _world->updateSingleAabb(rb);
  UpdateFollowers(b);
  for (ColliderState* c : b->attached)
    if (c->own && c->own->getBroadphaseHandle()) _world->updateSingleAabb(c->own.get());
}

std::uint32_t ReportVersion(const ColliderState* c) {
  std::uint32_t v = c->gameObject->componentsVersion();
  // A change in either object's component count of changes alters the sum, so one stored number
  // covers both objects.
  if (c->bodyObject) v += c->bodyObject->componentsVersion();
  return v;
}

void World::ListenersChanged(ColliderState* c) {
  c->seenComponents = ReportVersion(c);
  // The object its pairs are made for: its own (static, or a trigger riding on a body) or its
  // body's. One that stopped hearing keeps its pairs until it is next rebuilt.
  const bool own = c->own && c->own->getBroadphaseHandle();
  PhysObject* obj = own ? &c->ownObj : c->body && c->childIndex >= 0 ? &c->body->obj : nullptr;
  // Acts just on the change from not hearing to hearing, and needs a broadphase entry to search
  // from. A tracked body has none and is left as it is.
  if (!obj || obj->hearsTriggers || !obj->object->getBroadphaseHandle() || !HearsTriggers(c))
    return;
  obj->hearsTriggers = true;
  btBroadphaseProxy* proxy = obj->object->getBroadphaseHandle();
  MissedPairs missed(proxy, _world->getPairCache());
  // The flag is set before this search because the cache asks PairFilter again, which reads it.
  // The box searched is the one stored in the broadphase.
  _broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, missed);
}

void World::GravityChanged() {
  // Bullet passes new world gravity on to active bodies alone, so the loop below writes it to the
  // sleeping ones too and honours the useGravity setting.
  _world->setGravity(ToBt(Gravity()));
  for (auto& bucket : _byDepth)
    for (BodyState* b : bucket) ApplyGravity(b);
}

// Rebuilding takes an object out and adds it again, which is what makes Bullet ask the filter
// about its pairs under the new layer matrix. The layer compared is the one from the last build.
void World::RefreshLayers(std::uint32_t layerBits) {
  for (ColliderState* c : _colliders) {
    if (!(LayerBit(c->layer) & layerBits)) continue;
    if (c->body)
      MarkBodyDirty(c->body);
    else
      MarkColliderDirty(c, false, false);
  }
}

// Returns a ray length beyond which nothing can be hit, measured to the farthest corner of the box
// around all objects. For bounds from (0, 0, 0) to (3, 4, 0) and a start at the origin that is 5,
// plus a margin of 1.
float World::LongestUsefulDistance(const btVector3& from) const {
  btVector3 lo, hi;
  _broadphase->getBroadphaseAabb(lo, hi);
  if (!(lo.x() <= hi.x() && lo.y() <= hi.y() && lo.z() <= hi.z())) lo = hi = from;  // empty
  // Tracked bodies are missing from the broadphase, so their bounds are gathered separately and
  // cached; FlushNow and Teleport mark the cache as outdated.
  if (!_trackedBoundsValid && !_tracked.empty()) {
    _trackedBoundsValid = true;
    _trackedLo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    // Starts with an inside-out box, so the first body's bounds replace both corners.
    _trackedHi = -_trackedLo;
    for (const BodyState* b : _tracked) {
      btVector3 blo, bhi;
      b->rb->getCollisionShape()->getAabb(b->rb->getWorldTransform(), blo, bhi);
      _trackedLo.setMin(blo);
      _trackedHi.setMax(bhi);
    }
  }
  if (!_tracked.empty()) {
    lo.setMin(_trackedLo);
    hi.setMax(_trackedHi);
  }
  float far2 = 0.f;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the high or low side on each axis: i = 5 takes high x, low y
    // and high z.
    const btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(),
                           i & 4 ? hi.z() : lo.z());
    far2 = std::max(far2, (corner - from).length2());
  }
  return std::sqrt(far2) + 1.f;
}

}  // namespace aegis::phys
