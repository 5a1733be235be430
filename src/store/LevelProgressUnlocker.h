// Counts each won level towards the store's progress items and unlocks one when its count is
// reached, so that it shows as open the next time the store opens.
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
  void OnVerdict(bool won, const std::string& level);
};

}  // namespace aegis
