// Told of every theme selection the theme handler applies. Registers on creation, leaves when
// destroyed.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

namespace aegis {

class StoreVisualData;

class VisualObserverBase : public Behaviour {
 public:
  virtual void OnVisualChanged(StoreVisualData* theme) = 0;

  void Awake() override;
  void OnDestroy() override;
};
BOOST_DESCRIBE_STRUCT(VisualObserverBase, (Behaviour), ())

// Makes the selected store theme the game's theme.
class VisualThemeObserver : public VisualObserverBase {
 public:
  void OnVisualChanged(StoreVisualData* theme) override;
  void Start() override;

  BOOST_DESCRIBE_CLASS(VisualThemeObserver, (VisualObserverBase), (), (), ())
};

}  // namespace aegis
