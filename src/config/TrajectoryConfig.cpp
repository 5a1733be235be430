/*
 * Checks the trajectory tuning and appends one message per broken rule to the caller's list,
 * without correcting a value or stopping at the first problem.
 */
#include "config/TrajectoryConfig.h"

#include <cmath>

AEGIS_REGISTER_CLASS(aegis::TrajectoryConfig);

namespace aegis {

void TrajectoryConfig::CheckValues(std::vector<std::string>& problems) const {
  if (_objectsCount < 0) problems.push_back("_objectsCount: below 0");
  if (_simulationFramesCount < 0) problems.push_back("_simulationFramesCount: below 0");
  if (_emitBallEachSimulationStep < 1) problems.push_back("_emitBallEachSimulationStep: below 1");
  // The negated comparison also catches NaN; infinity needs the isfinite test.
  if (!(_trajectorySimulationToleraste > 0.f) || !std::isfinite(_trajectorySimulationToleraste))
    problems.push_back("_trajectorySimulationToleraste: must be a positive number of seconds");
  if (!(_startCalculateToleraste >= 0.f)) problems.push_back("_startCalculateToleraste: below 0");
}

}  // namespace aegis
