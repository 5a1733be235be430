// Keeps real-time frames to a target rate and records how long each frame worked and how far
// apart frames started.
//
// A frame that finishes early sleeps to its deadline (its start plus one period); a late frame
// never sleeps, and the next one starts at once. An on-time frame's successor starts at the
// deadline itself, so sleep overshoot does not pile up into drift.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace aegis {

// Percentiles of recorded frame times (ms); zeros before the first frame.
struct FrameTimeSummary {
  long count = 0;
  double workP50 = 0, workP99 = 0, intervalP50 = 0, intervalP99 = 0;
};

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  // Tests hand in a fake clock; by default the steady clock and a real sleep.
  struct TimeSource {
    std::function<TimePoint()> now;
    std::function<void(TimePoint)> sleepUntil;
  };

  FramePacer();
  explicit FramePacer(TimeSource source);

  // Frames per second to keep to; 0 or less: no cap (measure only).
  void SetTargetRate(int hz) { _targetHz = hz; }
  // The display's vsync already waits in the swap; the pacer then only measures. If frames keep
  // arriving far faster than the cap (a driver that reports vsync without waiting), it falls back
  // to sleeping.
  void SetDisplayPaced(bool paced);
  bool displayPaced() const { return _displayPaced; }

  // Marks where the current frame began (the first frame, or after a pause in the loop).
  void Start();
  // The frame's work is done: records it, sleeps to the deadline when early and begins the
  // next frame.
  void FrameDone();

  FrameTimeSummary Summary() const;
  const std::vector<float>& workMs() const { return _workMs; }
  const std::vector<float>& intervalMs() const { return _intervalMs; }
  void ClearTimes();

 private:
  TimeSource _clock;
  int _targetHz = 60;
  bool _displayPaced = false;
  int _fastFrames = 0;  // consecutive display-paced frames far shorter than the period
  bool _started = false;
  TimePoint _frameStart{};
  std::vector<float> _workMs, _intervalMs;
};

}  // namespace aegis
