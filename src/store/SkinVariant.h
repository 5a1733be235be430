// One alternative look of the player's character: its object is on exactly while the selected
// skin, under the selected theme, is its skin.
#pragma once

#include "store/SkinData.h"
#include "store/VariantSwitch.h"
#include "store/VisualData.h"

namespace aegis {

class SkinVariant : public SwitchedVariant {
 public:
  Ref<SkinData> _attachedSkin;

  bool Wanted() const override;
  ~SkinVariant() override;

  BOOST_DESCRIBE_CLASS(SkinVariant, (SwitchedVariant), (_attachedSkin, Apply), (), ())

 protected:
  void AddListeners() override;

 private:
  void OnSkin(SkinData*) { Apply(); }
  void OnVisual(VisualData*) { Apply(); }
};

}  // namespace aegis
