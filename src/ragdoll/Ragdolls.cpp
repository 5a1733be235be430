// The ragdoll switches and the per-bone helpers.
#include <algorithm>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "ragdoll/PhysicReact.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollController.h"
#include "ragdoll/RagdollHandler.h"
#include "ragdoll/RagdollVisuals.h"
#include "ragdoll/StartRbImpuls.h"

AEGIS_REGISTER_CLASS(aegis::Ragdoll);
AEGIS_REGISTER_CLASS(aegis::RagdollController);
AEGIS_REGISTER_CLASS(aegis::RagdollHandler);
AEGIS_REGISTER_CLASS(aegis::Bone);
AEGIS_REGISTER_CLASS(aegis::BonePhysics);
AEGIS_REGISTER_CLASS(aegis::RagdollBodyParameters);
AEGIS_REGISTER_CLASS(aegis::RagdollVisuals);
AEGIS_REGISTER_CLASS(aegis::PhysicReact);
AEGIS_REGISTER_CLASS(aegis::StartRbImpuls);

namespace aegis {

// Switches bodies and colliders first and raises the event last, so listeners find the ragdoll
// already in its new state. An empty body list gives a share of 0 instead of a division by zero; a
// mass of 40 over 8 bodies gives 5 each.
void Ragdoll::SetIsRagdollActive(bool value) {
  const float share = _rbs.empty() ? 0.f : _mass / static_cast<float>(_rbs.size());
  for (const Ref<Rigidbody>& rb : _rbs) {
    if (!rb) continue;
    rb->SetIsKinematic(!value);
    rb->SetMass(share);
  }
  for (const Ref<Collider>& c : _colliders)
    if (c) c->SetEnabled(value);
  if (value)
    _onEnableRagdoll.Invoke();
  else
    _onDisableRagdoll.Invoke();
}

// ---- RagdollController ----

void RagdollController::Awake() {
  // Kinematic bodies do not answer to forces, so physics leaves the pose alone until MakePhysical.
  for (const Ref<Rigidbody>& rb : allRigidBodies)
    if (rb) rb->SetIsKinematic(true);
}

// The character's own colliders and the animator go off before the bodies turn dynamic, so neither
// works against the limp body. The last line starts the countdown in Update; a second call does
// not set the time back.
void RagdollController::MakePhysical() {
  for (const Ref<Collider>& c : otherColliders)
    if (c) c->SetEnabled(false);
  if (animator) animator->SetEnabled(false);
  for (const Ref<Rigidbody>& rb : allRigidBodies)
    if (rb) rb->SetIsKinematic(false);
  isNeedAutodisable = true;
}

void RagdollController::Update() {
  if (!isNeedAutodisable) return;
  autodisableTime -= Time::deltaTime;
  // The freeze waits until the time is below zero: 0.01 left and a step of 0.02 gives -0.01 and
  // freezes in this frame, while exactly 0 waits for one more.
  if (autodisableTime >= 0.f) return;
  _lookups.resize(allRigidBodies.size());
  for (std::size_t i = 0; i < allRigidBodies.size(); ++i) {
    Rigidbody* rb = allRigidBodies[i].get();
    if (!rb) continue;
    const GameObject* go = rb->gameObject;
    FreezeLookup& l = _lookups[i];
    // A new entry has no object, so it is filled on its first pass. The version is compared before
    // the raw collider pointers are used, because a change of components may have removed what
    // they point to.
    if (l.object.get() != go || l.version != go->componentsVersion()) {
      l = {go,
           go->componentsVersion(),
           {go->GetComponent<CapsuleCollider>(), go->GetComponent<BoxCollider>(),
            go->GetComponent<SphereCollider>()}};
    }
    for (Collider* c : l.colliders)
      if (c) c->SetEnabled(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  }
}

// ---- bones ----

void BonePhysics::Start() {
  // The handler puts this value back after its own changes, so it has to be read before
  // ActivateAnyRotate can overwrite the body's constraints with FreezeRotation.
  if (attachedRigidbody) constraints = attachedRigidbody->constraints();
}

void BonePhysics::SetParameters(const RagdollBoneParameters* p) {
  if (!p) return;
  if (Rigidbody* rb = attachedRigidbody.get()) {
    rb->SetMass(p->mass);
    rb->SetDrag(p->drag);
    rb->SetAngularDrag(p->angularDrag);
    rb->SetUseGravity(p->useGravity);
  }
  if (Collider* c = _collider.get()) c->SetMaterial(p->physicsMaterial.get());
  if (CharacterJoint* j = attachedJoint.get()) {
    j->SetSwing1Limit(p->swing1.Get());
    j->SetSwing2Limit(p->swing2.Get());
    j->SetLowTwistLimit(p->lowTwist.Get());
    j->SetHighTwistLimit(p->highTwist.Get());
  }
}

void BonePhysics::Reset() {
  mainHandler = GetComponentInParent<RagdollHandler>(true);
  attachedRigidbody = GetComponent<Rigidbody>();
  attachedJoint = GetComponent<CharacterJoint>();
  _collider = GetComponent<Collider>();
}

void Bone::Reset() { _physics = GetComponentInChildren<BonePhysics>(true); }

// Hands the callback references already checked for null, so the switches below need no checks of
// their own. A bone is skipped if its reference, its BonePhysics or its body is absent.
template <class F>
void RagdollHandler::ForEachBody(F&& f) {
  for (const Ref<Bone>& bone : bones) {
    BonePhysics* bp = bone ? bone->Physics() : nullptr;
    Rigidbody* rb = bp ? bp->attachedRigidbody.get() : nullptr;
    if (rb) f(*bp, *rb);
  }
}

static bool Contains(const std::vector<BoneType>& v, BoneType t) {
  return std::find(v.begin(), v.end(), t) != v.end();
}

// Sets both sides of the choice: with only Head listed, the head turns dynamic and the other bones
// kinematic. An empty list makes all of them kinematic. Constraints stay as they are.
void RagdollHandler::ActivateAny(const std::vector<BoneType>& elements) {
  ForEachBody([&](BonePhysics& bp, Rigidbody& rb) {
    rb.SetIsKinematic(!Contains(elements, bp.ragdollType));
  });
}

// Here the bones not listed turn dynamic too, but with their rotation frozen. FreezeRotation
// replaces their captured constraints and is not added to them; ActivateAll or DeactivateAll
// brings the captured ones back.
void RagdollHandler::ActivateAnyRotate(const std::vector<BoneType>& elements) {
  ForEachBody([&](BonePhysics& bp, Rigidbody& rb) {
    rb.SetConstraints(Contains(elements, bp.ragdollType) ? bp.constraints
                                                         : RigidbodyConstraints::FreezeRotation);
    rb.SetIsKinematic(false);
  });
}

void RagdollHandler::ActivateAll() {
  ForEachBody([](BonePhysics& bp, Rigidbody& rb) {
    rb.SetIsKinematic(false);
    rb.SetConstraints(bp.constraints);
  });
}

void RagdollHandler::DeactivateAll() {
  ForEachBody([](BonePhysics& bp, Rigidbody& rb) {
    rb.SetIsKinematic(true);
    // Restored even though the body is now kinematic, so a FreezeRotation from ActivateAnyRotate
    // does not last into a later ActivateAny.
    rb.SetConstraints(bp.constraints);
  });
}

// Null clears the stored asset and leaves the bones with the values they have. When two entries
// share a type, the first one wins. A bone without a body is passed over, so its collider and
// joint are not changed either.
void RagdollHandler::SetParameters(RagdollBodyParameters* parameters) {
  _parameters = parameters;
  if (!parameters) return;
  ForEachBody([&](BonePhysics& bp, Rigidbody&) {
    for (const RagdollBoneParameters& p : parameters->data) {
      if (p.type != bp.ragdollType) continue;
      bp.SetParameters(&p);
      break;
    }
  });
}

// ---- PhysicReact, StartRbImpuls ----

void PhysicReact::SetIsSimulationEnabled(bool value) {
  if (value) {
    isSimulationEnabled = true;
    return;
  }
  // Stops a wait already running, so repeated calls leave a single pending clear.
  if (_waiter) StopCoroutine(_waiter);
  _waiter = {};
  _waiter = StartCoroutine(WaitForMiracle());
}

Routine PhysicReact::WaitForMiracle() {
  // The flag stays up for the rest of the frame, so collision reports delivered before its end are
  // still ignored.
  co_await WaitForEndOfFrame{};
  _waiter = {};
  isSimulationEnabled = false;
}

void PhysicReact::OnCollisionEnter(const Collision& collision) {
  if (!isSimulationEnabled) OnRealCollision(collision);
}

void StartRbImpuls::Start() {
  // Awake looked the body up; without one there is no impulse.
  if (_rb) _rb->AddRelativeForce(ForwardDir, ForceMode::Impulse);
}

}  // namespace aegis
