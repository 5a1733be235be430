/*
 * Times each frame from its start to FrameDone and, with a target rate set and no display pacing,
 * sleeps out the rest of the period. FrameDone closes one frame and opens the next by moving the
 * shared frame start, so Start is needed only once or after a pause. Each frame adds one work and
 * one interval sample, which Summary reduces to percentiles.
 */
#include "platform/core/FramePacer.h"

#include <algorithm>
#include <thread>

#include "platform/core/Log.h"

namespace aegis {

namespace {

using Ms = std::chrono::duration<double, std::milli>;

// Nearest-rank percentile of a copy (the samples keep their order).
double Percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0;
  // Adding 0.5 before truncating rounds to the nearest index: ten samples at p = 0.5 give 4.5 +
  // 0.5, so index 5. p must lie between 0 and 1.
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// A reported vsync that lets this many frames in a row through in under half a period does not
// wait for the display.
constexpr int kFastFramesBeforeDistrust = 30;

}  // namespace

FramePacer::FramePacer()
    : FramePacer(TimeSource{[] { return Clock::now(); },
                            [](TimePoint t) { std::this_thread::sleep_until(t); }}) {}

FramePacer::FramePacer(TimeSource source) : _clock(std::move(source)) {}

void FramePacer::SetDisplayPaced(bool paced) {
  _displayPaced = paced;
  _fastFrames = 0;
}

void FramePacer::Start() {
  _frameStart = _clock.now();
  _started = true;
}

void FramePacer::FrameDone() {
  // Without an earlier Start the frame begins here, so its recorded work is about zero.
  if (!_started) Start();
  const TimePoint now = _clock.now();
  TimePoint next = now;
  if (_targetHz > 0) {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _targetHz));
    if (_displayPaced) {
      // At 60 Hz the period is about 16.7 ms, so frames under about 8.3 ms count; a single slower
      // one restarts the streak.
      _fastFrames = now - _frameStart < period / 2 ? _fastFrames + 1 : 0;
      if (_fastFrames >= kFastFramesBeforeDistrust) {
        Log::Warning(
            "frame pacing: vsync is reported but frames do not wait for it; "
            "sleeping to the frame-rate target instead");
        // Cleared before the check below, so this same frame can already sleep.
        _displayPaced = false;
      }
    }
    const TimePoint deadline = _frameStart + period;
    if (!_displayPaced && now < deadline) {
      _clock.sleepUntil(deadline);
      next = deadline;
    }
  }
  // Work leaves out the sleep and the interval includes it: 4 ms of work at 100 Hz records 4 and
  // 10. For a late frame both are equal.
  _workMs.push_back(static_cast<float>(Ms(now - _frameStart).count()));
  _intervalMs.push_back(static_cast<float>(Ms(next - _frameStart).count()));
  _frameStart = next;
}

FrameTimeSummary FramePacer::Summary() const {
  FrameTimeSummary s;
  s.count = static_cast<long>(_workMs.size());
  s.workP50 = Percentile(_workMs, 0.50);
  s.workP99 = Percentile(_workMs, 0.99);
  s.intervalP50 = Percentile(_intervalMs, 0.50);
  s.intervalP99 = Percentile(_intervalMs, 0.99);
  return s;
}

void FramePacer::ClearTimes() {
  _workMs.clear();
  _intervalMs.clear();
}

}  // namespace aegis
