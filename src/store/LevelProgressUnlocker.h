// Counts each won level towards the store's progress items and unlocks one when its count is
// reached, so that it shows as open the next time the store opens. A level counts when its win
// sequence ends (its last popup closes), the moment the level counters advance.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace aegis {

class LevelProgressUnlocker : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(LevelProgressUnlocker, (Behaviour), (), (), ())

 private:
  void OnPopupClosed(const std::string& name);
};

}  // namespace aegis
