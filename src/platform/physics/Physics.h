// The physics world: settings, manual stepping, the layer collision matrix and queries.
//
// One world serves every loaded scene (the active one and the one kept across loads), so that
// objects of both meet, and a manual Simulate steps everything, as previews expect. The frame
// loop steps it once per physics step (after FixedUpdate) while autoSimulation is on; contacts
// are reported after the step, on the main thread: trigger enter / exit once per pair, and
// collision enter with its contact points. Bullet finds contacts at the start of a step, so a
// solid contact is reported after the step that resolved it; a dynamic body with only trigger
// colliders is moved before that pass and reports in the step it arrives.
//
// Queries take a maximum distance (Mathf::Infinity: unlimited), a mask of layers (bit l for
// layer l) and whether triggers count. Buffers are the caller's: the nearest hits fill them,
// sorted by distance, one per collider, and the count is returned.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

class Collider;
class PhysicsSettings;

class Physics {
 public:
  static constexpr unsigned IgnoreRaycastLayer = 1u << 2;
  static constexpr unsigned DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr unsigned AllLayers = 0xFFFFFFFFu;

  // m/s²; default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);

  // Solver passes per step over joints and contacts (at least 1); fewer are cheaper and let
  // joints stretch and stacks sink a little more.
  static int solverIterations();
  static void SetSolverIterations(int iterations);

  // When false the frame loop does not step the world; Simulate does.
  inline static bool autoSimulation = true;
  // What QueryTriggerInteraction::UseGlobal means.
  inline static bool queriesHitTriggers = true;

  // One step of `step` seconds with everything a frame-loop step does: teleports, the step,
  // poses written back, contacts reported. Not from inside a contact callback.
  static void Simulate(float step);
  // True while the world steps or hands out its contacts, when Simulate is refused.
  static bool IsInStepOrCallback();
  // Applies transform writes (teleports) to bodies and colliders now rather than at the next
  // step. Queries see new and changed components at once, but moved transforms only after
  // this or the next step.
  static void SyncTransforms();

  // Layers 0–31; the matrix is symmetric and starts with every pair colliding.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Gravity, the trigger default, the solver passes and the whole matrix from data.
  static void Apply(const PhysicsSettings& settings);

  // ---- queries ----
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = Mathf::Infinity,
                      unsigned layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity,
                      unsigned layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      unsigned layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                             std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                             unsigned layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders that already overlap the sphere at the origin are hits at distance 0.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance = Mathf::Infinity,
                         unsigned layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int SphereCastNonAlloc(
      const Vector3& origin, float radius, const Vector3& direction, std::span<RaycastHit> results,
      float maxDistance = Mathf::Infinity, unsigned layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere (mesh colliders count by their surface), in the
  // order they were made.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& position, float radius, unsigned layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphereNonAlloc(
      const Vector3& position, float radius, std::span<Collider*> results,
      unsigned layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace aegis
