// The visual themes in use, in order, and the one used while nothing is stored
// (ConfigHandler::Visual).
#pragma once

#include <vector>

#include "config/ObjectConfig.h"
#include "store/VisualData.h"

namespace aegis {

class VisualConfig : public ObjectConfig {
 public:
  std::vector<Ref<VisualData>> _allVisualVatiantsInGame;
  Ref<VisualData> _selectedFromStart;

  const std::vector<Ref<VisualData>>& AllVisualVatiantsInGame() const {
    return _allVisualVatiantsInGame;
  }
  VisualData* SelectedFromStart() const { return _selectedFromStart.get(); }

  void OnLoaded() override;

  BOOST_DESCRIBE_CLASS(VisualConfig, (ObjectConfig), (_allVisualVatiantsInGame, _selectedFromStart),
                       (), ())
};

}  // namespace aegis
