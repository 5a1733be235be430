// The handler of the theme category: sells visual themes.
#pragma once

#include <vector>

#include "store/LockedHandlerBase.h"
#include "store/VisualObserverBase.h"

namespace aegis {

class VisualHandler : public LockedHandlerBase {
 public:
  inline static Ref<VisualHandler> Instance;  // the last one created
  // Registered observers, in the order they came.
  inline static std::vector<Ref<VisualObserverBase>> Observers;

  VisualHandler() { _lockedState = LockedElement::Theme; }

  std::vector<Ref<StoreVisualData>> _themes;
  Event<> Updated;

  std::vector<UnlockableItemData*> Elements() const override;
  // The shown item as a theme (null when it is of another kind).
  StoreVisualData* CurrentTheme();
  // Updated, then every observer (over a snapshot of the list) with CurrentTheme.
  void SetCurrent() override;

  void Awake() override;

  BOOST_DESCRIBE_CLASS(VisualHandler, (LockedHandlerBase), (_themes), (), ())

 private:
  Ref<StoreVisualData> _currentThemeChached;
};

}  // namespace aegis
