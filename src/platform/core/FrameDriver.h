// Drives the frame loop: with a fixed frame time (tests, headless runs, bots: as fast as the CPU
// allows, identical on every machine) or in real time (window: measured frame times, paced to
// Time::targetFrameRate).
#pragma once

#include <chrono>
#include <functional>

namespace aegis {

class FrameDriver {
 public:
  enum class Mode { Fixed, RealTime };

  explicit FrameDriver(Mode mode, float fixedFrameTime = 1.f / 60.f)
      : _mode(mode), _fixedFrameTime(fixedFrameTime) {}

  // Runs frames until `maxFrames` frames or `maxSeconds` of frame time have passed (negative:
  // no bound) or `stop` answers true (checked before each frame). Returns the frames run.
  long Run(long maxFrames, double maxSeconds, const std::function<bool()>& stop = {});

  // One frame; in real-time mode it sleeps first so frames keep to the target rate, and it
  // hands the loop the measured time since the previous frame (capped at 0.25 s so a stall,
  // a breakpoint or a dragged window does not become one huge step).
  void Frame();

  // Real-time mode: the vsync of the window paces frames, so the driver does not sleep.
  void SetExternallyPaced(bool paced) { _externallyPaced = paced; }

 private:
  using Clock = std::chrono::steady_clock;
  Mode _mode;
  float _fixedFrameTime;
  bool _externallyPaced = false;
  bool _started = false;
  Clock::time_point _last;
  Clock::time_point _nextDue;
};

}  // namespace aegis
