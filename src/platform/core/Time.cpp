/*
 * Puts the clocks, frame counter and adjustable settings back to the values the header starts them
 * with.
 */
#include "platform/core/Time.h"

namespace aegis {

void Time::Reset() {
  deltaTime = 0.f;
  unscaledDeltaTime = 0.f;
  time = 0.f;
  unscaledTime = 0.f;
  fixedTime = 0.f;
  timeSinceLevelLoad = 0.f;
  fixedDeltaTime = 0.02f;
  timeScale = 1.f;
  maximumDeltaTime = 1.f / 3.f;
  frameCount = 0;
  inFixedTimeStep = false;
  targetFrameRate = 60;
}

}  // namespace aegis
