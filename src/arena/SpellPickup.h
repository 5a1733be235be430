// An element lying on the Arena floor: it bobs and spins, and gives itself to the fighter that
// comes within `radius`.
#pragma once

#include "platform/core/GameObject.h"
#include "spells/SpellTypes.h"

namespace aegis {

class SpellPickup : public Behaviour {
 public:
  PickupType type = PickupType::Water;
  float radius = 1.1f;
  Ref<Transform> model;  // what bobs and spins
  std::size_t kind = 0;  // slot of the director's list it was made from

  void FixedUpdate() override;
  void Update() override;
  BOOST_DESCRIBE_CLASS(SpellPickup, (Behaviour), (type, radius, model), (), ())

 private:
  bool _taken = false;
};

}  // namespace aegis
