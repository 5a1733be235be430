// Drives the frame loop: with a fixed frame time (tests, headless runs, bots: as fast as the CPU
// allows, identical on every machine) or in real time (window: measured frame times, paced to
// Time::targetFrameRate). Both modes record each frame's work and interval.
#pragma once

#include <chrono>
#include <functional>

#include "platform/core/FramePacer.h"

namespace aegis {

class FrameDriver {
 public:
  enum class Mode { Fixed, RealTime };

  explicit FrameDriver(Mode mode, float fixedFrameTime = 1.f / 60.f)
      : _mode(mode), _fixedFrameTime(fixedFrameTime) {}

  // Runs frames until `maxFrames` frames or `maxSeconds` of frame time have passed (negative:
  // no bound) or `stop` answers true (checked before each frame). Returns the frames run.
  long Run(long maxFrames, double maxSeconds, const std::function<bool()>& stop = {});

  // One frame. In real-time mode it hands the loop the measured time since the previous frame
  // began (capped at 0.25 s so a stall, a breakpoint or a dragged window does not become one
  // huge step), and afterwards sleeps to the frame's deadline when the frame was early.
  void Frame();

  // Real-time mode: the vsync of the window paces frames, so the driver does not sleep.
  void SetExternallyPaced(bool paced) { _pacer.SetDisplayPaced(paced); }

  const FramePacer& pacer() const { return _pacer; }

 private:
  using Clock = std::chrono::steady_clock;
  Mode _mode;
  float _fixedFrameTime;
  bool _started = false;
  Clock::time_point _last;
  FramePacer _pacer;
};

}  // namespace aegis
