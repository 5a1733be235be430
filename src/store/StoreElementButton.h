// One item's button in a store panel: lock overlay or icon, selection effect, press to select.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/LockedHandlerBase.h"

namespace aegis {

class StorePanelController;

class StoreElementButton : public Behaviour {
 public:
  Ref<GameObject> _locker;
  Ref<Image> _icon;
  Ref<Image> _background;
  Ref<GameObject> _selectionEffect;
  Ref<Text> _lockLabel;  // on the lock overlay: the price, or the progress of an earned item

  void Init(StorePanelController* controller);
  void SetParameters(UnlockableItemData* item, LockedHandlerBase* handler);
  // Bound to the button press.
  void OnDown();
  void ShowSelected();

  UnlockableItemData* Item() const { return _container.get(); }

  BOOST_DESCRIBE_CLASS(StoreElementButton, (Behaviour),
                       (_locker, _icon, _background, _selectionEffect, _lockLabel, OnDown,
                        ShowSelected),
                       (), ())

 private:
  void ShowSelection();

  Ref<UnlockableItemData> _container;
  Ref<LockedHandlerBase> _handler;
  Ref<StorePanelController> _controller;
};

}  // namespace aegis
