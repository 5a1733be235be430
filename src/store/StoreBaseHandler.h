// Items unlocked by level progress. An item is in progress while it is locked, of the kind in
// question, and its progress is below its priceValue; reaching it only ends the progress (the
// store unlocks it).
#pragma once

#include <functional>
#include <vector>

#include "store/UnlockableItemData.h"

namespace aegis {

class StoreBaseHandler {
 public:
  // LevelProgressCount items; nothing fills it.
  inline static std::vector<Ref<UnlockableItemData>> InJobContainers;
  // LevelProgressCountNotStore items: every theme handler adds its themes once.
  inline static std::vector<Ref<UnlockableItemData>> InJobContainersVisuals;

  static UnlockableItemData* GetContainerInJob();
  // When none is in progress, the progress items of the list but the last start over (locked,
  // progress 0); items of other kinds, bought or given, are never touched.
  static UnlockableItemData* GetContainerInJobOpener();
  static UnlockableItemData* GetCurrentContainerInJobOpener();
  static void CheckProgress(const std::function<void()>& endAction = nullptr);
  static void CheckProgressVisual(const std::function<void()>& endAction = nullptr);

  // Adds items not listed yet.
  static void AddVisuals(const std::vector<Ref<StoreVisualData>>& items);
};

}  // namespace aegis
