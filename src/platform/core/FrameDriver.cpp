#include "platform/core/FrameDriver.h"

#include <algorithm>
#include <thread>

#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"

namespace aegis {

void FrameDriver::Frame() {
  if (_mode == Mode::Fixed) {
    PlayerLoop::RunFrame(_fixedFrameTime);
    return;
  }
  const auto now = Clock::now();
  if (!_started) {
    _started = true;
    _last = now;
    _nextDue = now;
  }
  if (!_externallyPaced && Time::targetFrameRate > 0) {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / Time::targetFrameRate));
    _nextDue += period;
    // Fell far behind (a stall): start pacing afresh instead of racing to catch up.
    if (_nextDue < now - period) _nextDue = now;
    std::this_thread::sleep_until(_nextDue);
  }
  const auto t = Clock::now();
  float dt = std::chrono::duration<float>(t - _last).count();
  _last = t;
  dt = std::min(dt, 0.25f);
  PlayerLoop::RunFrame(dt);
}

long FrameDriver::Run(long maxFrames, double maxSeconds, const std::function<bool()>& stop) {
  long frames = 0;
  double elapsed = 0;
  const auto start = Clock::now();
  for (;;) {
    if (maxFrames >= 0 && frames >= maxFrames) break;
    if (maxSeconds >= 0 && elapsed >= maxSeconds - 1e-9) break;
    if (stop && stop()) break;
    Frame();
    ++frames;
    elapsed = _mode == Mode::Fixed ? frames * static_cast<double>(_fixedFrameTime)
                                   : std::chrono::duration<double>(Clock::now() - start).count();
  }
  return frames;
}

}  // namespace aegis
