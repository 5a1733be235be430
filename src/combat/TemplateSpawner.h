// The scene's registry of hit-effect templates (one per level scene).
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class TemplateSpawner : public Behaviour {
 public:
  inline static Ref<TemplateSpawner> Instance;

  Ref<GameObject> fxBulletSpark;
  Ref<GameObject> fxSandBagSpark;
  Ref<GameObject> fxBlood;
  Ref<GameObject> bulletProjectileTemplate;  // kept as data; no code reads it

  // A copy of `original` with its own rotation at `position`; null (and nothing made) without
  // a template.
  static GameObject* CreateInPos(const GameObject* original, const Vector3& position);
  // Same, for one of the Instance's effects; nothing when there is no spawner.
  static GameObject* CreateInPos(Ref<GameObject> TemplateSpawner::*effect, const Vector3& position);

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(TemplateSpawner, (Behaviour),
                       (fxBulletSpark, fxSandBagSpark, fxBlood, bulletProjectileTemplate), (), ())
};

}  // namespace aegis
