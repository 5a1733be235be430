// The start popup's barricade button: shows the price, and at the cap (or in an arena without
// barricades) turns non-interactable and says why, so the product is never paid for nothing.
#pragma once

#include <string>

#include "economy/MonoProduct.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace aegis {

class BarricadeButton : public Behaviour {
 public:
  Ref<MonoProduct> _product;
  Ref<Button> _button;
  Ref<Text> _label;
  std::string _buyText = "+1 BARRICADE";  // followed by the price
  std::string _capText = "BARRICADES FULL";
  std::string _noRoomText = "NO ROOM HERE";

  void Refresh();

  // Also plays "Click" on every purchase.
  void Start() override;
  void Update() override { Refresh(); }

  BOOST_DESCRIBE_CLASS(BarricadeButton, (Behaviour),
                       (_product, _button, _label, _buyText, _capText, _noRoomText, Refresh), (),
                       ())
};

}  // namespace aegis
