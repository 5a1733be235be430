// A bullet: flies by its mover, shows its reflected look, times out, and leaves its
// SpawnOnDestroy effect wherever it ends.
#pragma once

#include "combat/CombatTypes.h"
#include "combat/MoveInDirection.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace aegis {

class BulletProjectile : public Behaviour {
 public:
  Ref<MoveInDirection> moveInDirection;
  // The reflectable flag: reflectors reflect only bullets with it, sandbags stop only those.
  bool IsReflected = true;
  Ref<GameObject> SpawnOnDestroy;   // created where the bullet ends; optional
  bool IsDestroingProcess = false;  // consumed: further contacts are ignored
  Ref<Transform> modelsHolder;
  // The template's own pattern: the damage targets read. Only speed and direction come from
  // the gun's pattern (SetBulletPattern).
  BulletPattern bulletPattern;
  Ref<Renderer> mRenderer;
  Ref<GameObject> notReflectedTrail;
  Ref<Material> reflectedMaterial;
  Ref<GameObject> reflectedTrail;

  void SetBulletPattern(const BulletPattern& pattern);
  // Marks the bullet consumed and queues its destruction.
  void Consume();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The facing of the last direction seen: a bullet flies straight most of its life.
  Vector3 _facedDir;
  Quaternion _facing = Quaternion::identity;
  bool _showsReflected = false;  // the reflected look is on: set once, not every frame

  BOOST_DESCRIBE_CLASS(BulletProjectile, (Behaviour),
                       (moveInDirection, IsReflected, SpawnOnDestroy, IsDestroingProcess,
                        modelsHolder, bulletPattern, mRenderer, notReflectedTrail,
                        reflectedMaterial, reflectedTrail),
                       (), ())
};

}  // namespace aegis
