// One category's row of item buttons in the store.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "store/LockedHandlerBase.h"
#include "store/StoreElementButton.h"

namespace aegis {

class StorePopup;

class StorePanelController : public Behaviour {
 public:
  std::vector<Ref<StoreElementButton>> _buttons;  // at least one per item of the category
  Ref<Image> selectedImage;                       // not read

  StorePopup* Store() const { return _store.get(); }

  // Gives button i item i of the handler (items beyond the buttons are reported and left out).
  void Init(StorePopup* store, LockedHandlerBase* data);
  void UpdateSelected();
  void Show() { gameObject->SetActive(true); }
  void Hide() { gameObject->SetActive(false); }

  BOOST_DESCRIBE_CLASS(StorePanelController, (Behaviour),
                       (_buttons, selectedImage, UpdateSelected, Show, Hide), (), ())

 private:
  Ref<StorePopup> _store;
};

}  // namespace aegis
