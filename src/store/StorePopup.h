// The store screen as far as its panels need it: the preview and the description box. Tabs, the
// coin label and the buy panel belong to the store screen itself.
#pragma once

#include <string>

#include "store/StoreDescription.h"
#include "store/StoreVisualizer.h"
#include "ui/Popup.h"

namespace aegis {

class StorePopup : public Popup {
 public:
  Ref<StoreVisualizer> _visualizer;
  Ref<StoreDescription> _description;

  void SetVisual(GameObject* prefab);
  void ShowDescription(const std::string& text);
  void HideDescription();

  BOOST_DESCRIBE_CLASS(StorePopup, (Popup), (_visualizer, _description, HideDescription), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override {}
};

}  // namespace aegis
