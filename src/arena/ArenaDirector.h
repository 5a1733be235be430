// The Arena's flow: waves of enemies from the far edges, three element pickups lying about
// (one per element, each back a while after it is taken), and the counts the overlay shows.
#pragma once

#include <vector>

#include "arena/SpellPickup.h"
#include "damage/Damageable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace aegis {

class ArenaEnemy;

class ArenaDirector : public Behaviour {
 public:
  inline static Ref<ArenaDirector> Instance;

  Ref<ArenaEnemy> grunt;
  Ref<ArenaEnemy> brute;
  std::vector<Ref<SpellPickup>> pickups;  // one template per element
  Vector2 floorMin{-6.3f, -10.5f};
  Vector2 floorMax{6.3f, 10.5f};
  float pickupRespawn = 2.5f;  // seconds
  float waveInterval = 20.f;   // seconds at most between waves
  int maxGrunts = 14;          // per wave; wave n brings 2 + n grunts and n / 3 brutes
  int maxBrutes = 4;
  float firstWave = 1.5f;
  bool spawnWaves = true;  // off for measurements that place their own enemies

  int Wave() const { return _wave; }
  int Kills() const { return _kills; }
  int Alive() const;
  const std::vector<Ref<SpellPickup>>& LivePickups() const { return _live; }

  // An enemy of `kind` (grunt when null) at p; counted until it dies.
  ArenaEnemy* Spawn(ArenaEnemy* kind, const Vector3& p);
  void OnEnemyDied(ArenaEnemy* e);
  void OnPickupTaken(SpellPickup* p);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(ArenaDirector, (Behaviour),
                       (grunt, brute, pickups, floorMin, floorMax, pickupRespawn, waveInterval,
                        maxGrunts, maxBrutes, firstWave, spawnWaves),
                       (), ())

 private:
  void NextWave();
  Routine PlacePickup(std::size_t kind, float delay);
  Vector3 RandomFloorPoint(float margin) const;

  int _wave = 0, _kills = 0;
  float _nextWaveAt = 0.f;
  std::vector<Ref<ArenaEnemy>> _enemies;
  std::vector<Ref<SpellPickup>> _live;
};

}  // namespace aegis
