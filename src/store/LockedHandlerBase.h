// Owns one category's items: which one is shown, which one is selected (stored under
// "SelectedPlayerID_" + category), unlocking and selecting. Every selection change is announced
// on the static UpdateVisual.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "store/UnlockableItemData.h"

namespace aegis {

class LockedHandlerBase : public Behaviour {
 public:
  inline static Event<LockedElement> UpdateVisual;

  LockedElement _lockedState = LockedElement::Player;
  int _selected = 0;  // index into Elements of the item shown

  virtual std::vector<UnlockableItemData*> Elements() const = 0;
  // After a selection was applied.
  virtual void SetCurrent() = 0;

  // The stored selection; absent, the first unlocked item's id.
  std::string SelectedIDEGet() const;
  void SelectedIDESet(const std::string& value) const;
  UnlockableItemData* GetSelectedContainer() const;
  UnlockableItemData* GetVisualContainerE() const;
  void SetStartValueE();
  // An id no item has keeps the item shown (with an error line).
  void SetSelectedAsID(const std::string& id);
  void ShowAtNumber(int number);
  // Selects the item with that id; an id no item has changes nothing (with an error line).
  void SetCurrentAsID(const std::string& id);
  // Stores the shown item as the selection and unlocks it.
  void SetVisualAsSelectedE();
  // Unlocks (paying when its kind costs coins) and selects the shown item; `endaction` runs
  // when it was locked and got unlocked. Too few coins change nothing.
  void ShowAtLockedE(const std::function<void()>& endaction = nullptr);

  BOOST_DESCRIBE_CLASS(LockedHandlerBase, (Behaviour),
                       (_lockedState, SetStartValueE, SetSelectedAsID, ShowAtNumber, SetCurrentAsID,
                        SetVisualAsSelectedE),
                       (), ())

 protected:
  int IndexOf(const std::string& id) const;
  UnlockableItemData* Shown() const;
};

}  // namespace aegis
