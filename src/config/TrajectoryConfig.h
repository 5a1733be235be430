// Trajectory prediction tuning (ConfigHandler::Trajectory): how many balls a preview shows, the
// calculators' time step and point count, and the look of the balls.
#pragma once

#include "config/ObjectConfig.h"
#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"

namespace aegis {

class TrajectoryConfig : public ObjectConfig {
 public:
  GameObject* PlayerTemplate() const { return _playerTemplate.get(); }
  GameObject* EnemyTemplate() const { return _enemyTemplate.get(); }
  int ObjectsCount() const { return _objectsCount; }
  float StartCalculateToleraste() const { return _startCalculateToleraste; }
  float TrajectorySimulationToleraste() const { return _trajectorySimulationToleraste; }
  int SimulationFramesCount() const { return _simulationFramesCount; }
  int EmitBallEachSimulationStep() const { return _emitBallEachSimulationStep; }
  const Curve& SizeByDistance() const { return _sizeByDistance; }
  float TargetYWorldPos() const { return _targetYWorldPos; }
  float TargetCalculationToleraste() const { return _targetCalculationToleraste; }
  GameObject* RigballCollisionTemplate() const { return _rigballCollisionTemplate.get(); }

  Ref<GameObject> _playerTemplate;
  Ref<GameObject> _enemyTemplate;
  int _objectsCount = 0;                         // balls of a preview
  float _startCalculateToleraste = 0.1f;         // world units the aim moves before a new path
  float _trajectorySimulationToleraste = 0.02f;  // seconds between two points of a path
  int _simulationFramesCount = 100;              // points of a path
  int _emitBallEachSimulationStep = 1;           // one ball on every n-th point
  Curve _sizeByDistance;                         // ball scale by point index / ball count
  float _targetYWorldPos = 0.f;
  float _targetCalculationToleraste = 1.f;
  Ref<GameObject> _rigballCollisionTemplate;  // marks where the path ends

  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(TrajectoryConfig, (ObjectConfig),
                       (_playerTemplate, _enemyTemplate, _objectsCount, _startCalculateToleraste,
                        _trajectorySimulationToleraste, _simulationFramesCount,
                        _emitBallEachSimulationStep, _sizeByDistance, _targetYWorldPos,
                        _targetCalculationToleraste, _rigballCollisionTemplate),
                       (), ())
};

}  // namespace aegis
