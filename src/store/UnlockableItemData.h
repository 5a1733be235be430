// A store item: its id within its category, how it unlocks, its price or progress target, its
// pictures and preview. Lock state, progress and the category's selection live in the store.
#pragma once

#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Sprite.h"
#include "store/StoreTypes.h"
#include "store/VisualData.h"

namespace aegis {

class UnlockableItemData : public DataAsset {
 public:
  ~UnlockableItemData() override = 0;

  std::string id;
  LockedElement LockedElementType = LockedElement::Player;
  LockType lockType = LockType::None;
  Ref<Sprite> iconSmall;
  Ref<Sprite> iconSmallColor;   // not read
  Ref<Sprite> iconSmallBlack;   // not read
  Ref<GameObject> storeVisual;  // preview template
  int priceValue = 0;  // soft coins for ADS and Crystals; progress steps for the progress kinds
  bool isStartLocked = false;
  bool needDescription = false;
  std::string descriptionText = "Description";

  // category + "_locked_" + id, "True" / "False"; absent (or damaged, with one error line) reads
  // isStartLocked.
  bool IsLocked() const;
  void SetIsLocked(bool value) const;
  // "PROGRESS_SELECTED_" + category + "_state_" + id.
  int Progress() const;
  void SetProgress(int value) const;
  // "STATIC_Selected_ID_InProgress_" + category, "-1" when absent.
  std::string CurrentSelectedID() const;
  void SetCurrentSelectedID(const std::string& value) const;

  // Locked, of `kind`, and its progress below priceValue.
  bool IsInProgress(LockType kind) const;

  void OnLoaded() override;

  BOOST_DESCRIBE_CLASS(UnlockableItemData, (DataAsset),
                       (id, LockedElementType, lockType, iconSmall, iconSmallColor, iconSmallBlack,
                        storeVisual, priceValue, isStartLocked, needDescription, descriptionText),
                       (), ())
};

// A store item standing for a visual theme.
class StoreVisualData : public UnlockableItemData {
 public:
  Ref<VisualData> data;

  BOOST_DESCRIBE_CLASS(StoreVisualData, (UnlockableItemData), (data), (), ())
};

}  // namespace aegis
