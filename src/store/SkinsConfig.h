// The skin catalogue: skins by index, each with one look per theme, and the unlock tuning.
#pragma once

#include <vector>

#include "config/ObjectConfig.h"
#include "store/SkinData.h"
#include "store/VisualData.h"

namespace aegis {

struct SkinDataByVisual {
  Ref<VisualData> Visual;
  Ref<SkinData> Skin;
  BOOST_DESCRIBE_CLASS(SkinDataByVisual, (), (Visual, Skin), (), ())
};

struct SkinInfo {
  std::vector<SkinDataByVisual> SkinVariantsByVisual;
  BOOST_DESCRIBE_CLASS(SkinInfo, (), (SkinVariantsByVisual), (), ())
};

class SkinsConfig : public ObjectConfig {
 public:
  int _unlockFromStartIndex = 0;                    // open and selected on a fresh install
  float _unlockSkinForCompleteLevelPercent = 0.1f;  // of a full bar (1), per finished level
  std::vector<SkinInfo> _skinsInGame;

  int UnlockFromStartIndex() const { return _unlockFromStartIndex; }
  float UnlockSkinForCompleteLevelPercent() const { return _unlockSkinForCompleteLevelPercent; }
  int SkinsCount() const { return static_cast<int>(_skinsInGame.size()); }

  // The look of skin `index` under `visual`. Null, with one error line naming the visual, when
  // the skin has none for it (or there is no such skin).
  SkinData* GetSkin(int index, const VisualData* visual) const;
  // Under the selected theme.
  SkinData* GetSkin(int index) const;
  // Each skin's look under `variant`, in index order; skins without one are skipped.
  std::vector<SkinData*> GetAllSkins(const VisualData* variant) const;
  std::vector<SkinData*> GetAllSkins() const;

  void OnLoaded() override;

  BOOST_DESCRIBE_CLASS(SkinsConfig, (ObjectConfig),
                       (_unlockFromStartIndex, _unlockSkinForCompleteLevelPercent, _skinsInGame),
                       (), ())
};

}  // namespace aegis
