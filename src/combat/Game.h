// The fire director: on each expiry of its countdown, with its shot chance, one random living
// enemy fires all its ready guns at one random living civilian; the countdown is re-armed with
// the delay of the fire-sequence entry that fits the number of living enemies.
#pragma once

#include <vector>

#include "combat/CombatTypes.h"
#include "combat/Health.h"
#include "platform/core/GameObject.h"

namespace aegis {

class PlayerMovement;

struct FireSequenceInfo {
  int whenHumansCount = 5;  // compared with the living enemies, despite the name
  float shootDelay = 0.5f;
};
BOOST_DESCRIBE_STRUCT(FireSequenceInfo, (), (whenHumansCount, shootDelay))

class Game : public Behaviour {
 public:
  inline static Ref<Game> Instance;

  Ref<aegis::PlayerMovement> _playerMovement;
  float _changeToShot = 0.f;  // percent
  Timer sequenceFireTimer;
  bool hasTimer = false;  // false when no fire sequence was found before the first frame
  std::vector<Ref<Unit>> enemiesUnits;
  std::vector<FireSequenceInfo> fireSequenceInfos{FireSequenceInfo{}};

  // The cached mover, else the first live one in the scene (then cached).
  aegis::PlayerMovement* PlayerMovement();
  // First entry whose count covers the living enemies, else the last; null when empty.
  const FireSequenceInfo* GetCurrentFireSequence() const;

  void Awake() override { Instance = this; }
  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(Game, (Behaviour), (_playerMovement, _changeToShot, fireSequenceInfos), (),
                       ())
};

}  // namespace aegis
