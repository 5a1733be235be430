// Reports the verdict once, when the last of its children's units dies: a fail over the
// civilians (LoseOrWin true), a win over the enemies.
#pragma once

#include <vector>

#include "combat/UnitHolder.h"

namespace aegis {

class AllUnitDeathChecker : public Behaviour {
 public:
  static std::vector<Ref<AllUnitDeathChecker>>& Checkers();  // the enabled ones

  bool LoseOrWin = true;
  std::vector<Ref<UnitHolder>> _humans;  // built at creation from the direct children

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Without a unit among its direct children it can never give a verdict.
  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(AllUnitDeathChecker, (Behaviour), (LoseOrWin), (), ())

 private:
  void OnHolderDamaged(const Ref<UnitHolder>& h);
};

}  // namespace aegis
