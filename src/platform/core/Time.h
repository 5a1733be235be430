// Frame and physics-step time, written by the frame loop and read everywhere.
#pragma once

#include <cstdint>

namespace aegis {

struct Time {
  // Scaled seconds of this frame (the physics step time inside FixedUpdate); 0 while paused.
  inline static float deltaTime = 0.f;
  inline static float unscaledDeltaTime = 0.f;
  inline static float time = 0.f;          // scaled seconds since start
  inline static float unscaledTime = 0.f;  // real seconds since start
  inline static float fixedTime = 0.f;     // scaled time of the latest physics step
  inline static float timeSinceLevelLoad = 0.f;
  inline static float fixedDeltaTime = 0.02f;        // physics step (s); writable
  inline static float timeScale = 1.f;               // 0 stops game time and physics steps
  inline static float maximumDeltaTime = 1.f / 3.f;  // cap on a frame's scaled time (s)
  inline static std::int64_t frameCount = 0;
  inline static bool inFixedTimeStep = false;
  inline static int targetFrameRate = 60;  // frames per second the window paces to; <= 0: vsync

  static void Reset();
};

}  // namespace aegis
