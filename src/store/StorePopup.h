// The store: one tab per category of lockable items, each with its panel of item buttons, the
// selected item's preview and description, the coin balance and the buy panel. The buy panel
// offers the first locked coin-priced item of the open tab (catalogue order) at its price; items
// earned by playing show their progress and are not for sale; with nothing left to buy it reads
// availableText. No advertising service exists: advert-priced items are paid with coins and the
// advert button stays hidden.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "store/LockedHandlerBase.h"
#include "store/StoreDescription.h"
#include "store/StorePanelController.h"
#include "store/StoreVisualizer.h"
#include "ui/Popup.h"

namespace aegis {

struct StorePanel {
  int id = 0;
  Ref<Image> image;
  Ref<Sprite> staticSprite;
  Ref<Sprite> selectedSprite;
  LockedElement elementType = LockedElement::Theme;
  Ref<StorePanelController> root;

  BOOST_DESCRIBE_CLASS(StorePanel, (), (id, image, staticSprite, selectedSprite, elementType, root),
                       (), ())
};

struct BuyButtonsPanel {
  std::string availableText = "Unlocked!";
  Ref<Button> buyButton;
  Ref<Text> priceBuy;
  Ref<Button> adsButton;
  Ref<Text> priceADS;
  int adsReward = 100;

  BOOST_DESCRIBE_CLASS(BuyButtonsPanel, (),
                       (availableText, buyButton, priceBuy, adsButton, priceADS, adsReward), (), ())
};

struct AdsPanel {
  Ref<GameObject> visual;
  Ref<Button> button;

  BOOST_DESCRIBE_CLASS(AdsPanel, (), (visual, button), (), ())
};

class StorePopup : public Popup {
 public:
  std::vector<StorePanel> _panels;
  BuyButtonsPanel _buttons;
  Ref<Text> _crystalCount;
  LockedElement _selectedElementType = LockedElement::Theme;
  Ref<StoreVisualizer> _visualizer;
  Ref<StoreDescription> _description;
  int _numberOfSelected = 0;
  bool _isAnyLocked = false;
  // The buy button's colour when the offered item is affordable, and when it is not.
  Color _affordableColor = Color(0.26f, 0.77f, 0.42f, 1.f);
  Color _shortColor = Color(0.62f, 0.66f, 0.72f, 1.f);
  Ref<Text> _buyHint;  // under the buy button: what is missing, or how an item is earned

  void SetSelected(int number);
  void SetVisual(GameObject* prefab);
  void ShowDescription(const std::string& text);
  void HideDescription();
  // Bound to the buy button: "Click" only (the purchase is the button's own listener).
  void TryBuy();
  // The close button: "Click", then Close.
  void Press();

  // The handler serving a category: themes have VisualHandler::Instance; others have none.
  static LockedHandlerBase* ActivateHandler(LockedElement category);
  // The item the buy panel offers now (null when none).
  UnlockableItemData* Offered() const;

  BOOST_DESCRIBE_CLASS(StorePopup, (Popup),
                       (_panels, _buttons, _crystalCount, _selectedElementType, _visualizer,
                        _description, _affordableColor, _shortColor, _buyHint, SetSelected,
                        HideDescription, TryBuy, Press),
                       (), ())

 protected:
  void OnAwake() override;
  void OnStart() override;

 private:
  void HandleUpdate(LockedElement category);
  void UpdateBuyButton();
  void UpdateCrystalCount();
  void Purchase(const std::string& id);
  void OnCoinsChanged(double, double) { UpdateCrystalCount(); }
  void Unsubscribe();

  std::string _offeredId;
  bool _subscribed = false;
};

}  // namespace aegis
