// The large preview of the selected store item: one object made from the item's template.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class StoreVisualizer : public Behaviour {
 public:
  Ref<GameObject> _visual;  // the preview shown now

  // Replaces the preview; no template leaves none.
  void SetVisual(GameObject* prefab);

  BOOST_DESCRIBE_CLASS(StoreVisualizer, (Behaviour), (), (), ())
};

}  // namespace aegis
