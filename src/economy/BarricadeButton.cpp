/*
 * Keeps the label and state of the barricade button in step with the arena and the player's means
 * by working both out anew on each Refresh.
 */
#include "economy/BarricadeButton.h"

#include "audio/SoundPlayer.h"
#include "economy/Prices.h"
#include "economy/SavingBarages.h"

namespace aegis {

void BarricadeButton::Start() {
  if (MonoProduct* product = _product.get())
    product->Events.Buy.AddListener([] { SoundPlayer::PlaySoundFx("Click"); });
  Refresh();
}

void BarricadeButton::Refresh() {
  MonoProduct* product = _product.get();
  if (!product) return;
  const SavingBarages* s = SavingBarages::Instance.get();
  std::string text;
  // Must come before the cap check: with no places, 0 bought >= 0 places would read as full.
  if (!s || s->Objects.empty())
    text = _noRoomText;
  else if (SavingBarages::BoughtCount() >= static_cast<int>(s->Objects.size()))
    text = _capText;
  else if (const auto* price = dynamic_cast<const CurrencyPrice*>(product->Product.Price.get()))
    text = _buyText + "  " + std::to_string(price->Count);
  else
    text = _buyText;
  // Refresh runs every frame, so the label is touched only when its text changes.
  if (Text* label = _label.get(); label && label->text != text) label->SetText(text);
  if (Button* button = _button.get()) button->interactable = product->CanPayAndGrant();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::BarricadeButton);
