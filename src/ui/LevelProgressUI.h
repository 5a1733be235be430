// The level progress strip: pages of ten level markers over the number of levels completed
// ("l"), the current one selected, the finished ones checked, one marker the boss.
#pragma once

#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace aegis {

class LevelProgressElementUI : public Behaviour {
 public:
  Ref<Text> _levelText;
  std::vector<Ref<Image>> _selectedArrows;
  Ref<Image> _winLevelCheckmark;
  Ref<Image> _bg;
  Color _nextLevelBGColor{0.85f, 0.88f, 0.93f, 1.f};
  Color _winLevelBGColor{0.36f, 0.78f, 0.45f, 1.f};
  Color _currentLevelBGColor{0.25f, 0.65f, 0.96f, 1.f};

  void UpdateElement(int number, bool selected, bool complete, bool boss);

  BOOST_DESCRIBE_CLASS(LevelProgressElementUI, (Behaviour),
                       (_levelText, _selectedArrows, _winLevelCheckmark, _bg, _nextLevelBGColor,
                        _winLevelBGColor, _currentLevelBGColor),
                       (), ())
};

class LevelProgressUI : public Behaviour {
 public:
  int bossLevelIndex = 9;
  std::vector<Ref<LevelProgressElementUI>> _elements;

  void OnEnable() override;

  BOOST_DESCRIBE_CLASS(LevelProgressUI, (Behaviour), (bossLevelIndex, _elements), (), ())
};

}  // namespace aegis
